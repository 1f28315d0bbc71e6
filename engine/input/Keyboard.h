/// The keyboard's state this frame: which keys are held and which changed.
#pragma once

#include <array>
#include <cstddef>

#include "engine/input/Key.h"

namespace engine {

class Keyboard {
public:
    bool IsDown(Key key) const;
    /// Pressed during this frame's input step (also true when released again in it).
    bool WentDown(Key key) const;
    /// Released during this frame's input step.
    bool WentUp(Key key) const;

private:
    friend class InputSystem;
    static constexpr std::size_t KEY_COUNT = static_cast<std::size_t>(Key::Count);

    void ClearEdges();
    void Apply(Key key, bool down);

    std::array<bool, KEY_COUNT> down{};
    std::array<bool, KEY_COUNT> wentDown{};
    std::array<bool, KEY_COUNT> wentUp{};
};

}  // namespace engine
