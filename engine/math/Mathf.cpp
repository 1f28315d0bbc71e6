/*
 * Moves a value towards a target like a critically damped spring, advancing position and velocity
 * by one step per call.
 */
#include "engine/math/Mathf.h"

namespace engine {

float DampCritically(float current, float target, float& velocity, float smoothTime, float dt,
                     float maxSpeed) {
    // Keeps the division below away from zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Pade approximation of exp(-x): stable for any frame length.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed: maxSpeed 2 with smoothTime 0.5 lets the target pull
    // from at most 1 away.
    change = std::clamp(change, -maxChange, maxChange);
    float clampedTarget = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = clampedTarget + (change + temp) * decay;
    // never overshoot the original target
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = dt > 0 ? (result - target) / dt : 0.0f;
    }
    return result;
}

}  // namespace engine
