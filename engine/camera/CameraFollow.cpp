/*
 * Computes a follow camera's next position: the goal is raised to the height floor, then each axis
 * is damped towards it or set to it, with velocity kept between calls.
 */
#include "engine/camera/CameraFollow.h"

#include <algorithm>

#include "engine/math/Mathf.h"

namespace engine {

Vec3 CameraFollow::Step(Vec3 current, Vec3 target, float dt, bool snap) {
    Vec3 goal = target + followOffset;
    goal.y = std::max(goal.y, minHeight);
    if (snap) {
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
    // The lag must not carry the camera below its floor either.
    if (out.y < minHeight) {
        out.y = minHeight;
        // Downward speed left at the floor would hold back the next climb.
        velocity.y = std::max(velocity.y, 0.0f);
    }
    return out;
}

}  // namespace engine
