/*
 * Moves a position towards target plus offset, axis by axis, keeping the damping speed in velocity
 * between calls.
 */
#include "engine/camera/CameraFollow.h"

#include "engine/math/Mathf.h"

namespace engine {

Vec3 CameraFollow::Step(Vec3 current, Vec3 target, float dt, bool snap) {
    const Vec3 goal = target + followOffset;
    if (snap) {
        // Speed from before the jump must not carry into the next damped step.
        velocity = {};
        return goal;
    }
    if (dt <= 0) return current;
    Vec3 out;
    for (int axis = 0; axis < 3; ++axis) {
        const float smooth = damping[axis];
        out[axis] = smooth > 0
                        ? DampCritically(current[axis], goal[axis], velocity[axis], smooth, dt)
                        : goal[axis];
    }
    return out;
}

}  // namespace engine
