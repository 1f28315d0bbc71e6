/// The mouse's state this frame: pointer position, buttons and wheel.
#pragma once

#include <array>

#include "engine/input/MouseButton.h"
#include "engine/math/Vec.h"

namespace engine {

class Mouse {
public:
    /// Pixels, origin at the bottom-left of the screen, y up.
    Vec2 Position() const { return position; }
    bool IsDown(MouseButton button) const;
    /// Pressed during this frame's input step (also true when released again in it).
    bool WentDown(MouseButton button) const;
    bool WentUp(MouseButton button) const;
    /// Wheel movement of this frame, positive up.
    float WheelDelta() const { return wheel; }

private:
    friend class InputSystem;
    static constexpr int BUTTON_COUNT = 3;

    void ClearEdges();
    void Apply(MouseButton button, bool isDown);

    Vec2 position;
    float wheel = 0;
    std::array<bool, BUTTON_COUNT> down{};
    std::array<bool, BUTTON_COUNT> wentDown{};
    std::array<bool, BUTTON_COUNT> wentUp{};
};

}  // namespace engine
