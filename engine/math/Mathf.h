/// Scalar helpers the game's rules are written in.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

constexpr float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
constexpr float LerpF(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
/// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int RoundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

/// Critically damped approach of `current` towards `target`; `velocity` carries the state
/// between calls. `smoothTime` is roughly the time to reach the target; dt in seconds.
float DampCritically(float current, float target, float& velocity, float smoothTime, float dt,
                     float maxSpeed = INFINITY);

}  // namespace engine
