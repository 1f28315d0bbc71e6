/// The touchscreen's primary touch this frame.
#pragma once

#include "engine/math/Vec.h"

namespace engine {

class Touchscreen {
public:
    /// Positions are pixels, origin bottom-left, y up. startPosition and startTime (real
    /// seconds since the engine started) are those of the last down and stay readable after
    /// the lift, so a tap or swipe can be judged on the frame the touch went up.
    struct Touch {
        bool isDown = false;
        bool wentDown = false;
        bool wentUp = false;
        Vec2 position;
        Vec2 startPosition;
        double startTime = 0;
    };

    static constexpr double TAP_MAX_SECONDS = 0.5;
    static constexpr float TAP_MAX_DISTANCE = 20;

    const Touch& Primary() const { return primary; }
    /// The primary touch lifted this frame no later than TAP_MAX_SECONDS after its down and
    /// no farther than TAP_MAX_DISTANCE pixels from where it went down.
    bool Tapped() const { return tapped; }

private:
    friend class InputSystem;

    void ClearEdges();
    void Apply(bool down, Vec2 position, double now);
    void Move(Vec2 position);

    Touch primary;
    bool tapped = false;
};

}  // namespace engine
