/// Drives one value through a getter and a setter from its start value towards a fixed end.
#pragma once

#include <cmath>
#include <functional>
#include <utility>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/tween/TweenDriver.h"

namespace engine {

inline float TweenLerp(float a, float b, float k) {
    return a + (b - a) * k;
}
inline Vec3 TweenLerp(Vec3 a, Vec3 b, float k) {
    return a + (b - a) * k;
}

/// Shortest-arc slerp that keeps going past the ends, so Back and Elastic overshoot rotations.
inline Quat TweenLerp(Quat a, Quat b, float k) {
    if (k >= 0 && k <= 1) return Quat::Slerp(a, b, k);
    Quat d = (a.Inverse() * b).Normalized();
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (s < 1e-6f) return a;
    const float half = std::atan2(s, d.w) * k;
    const float f = std::sin(half) / s;
    return (a * Quat{d.x * f, d.y * f, d.z * f, std::cos(half)}).Normalized();
}

template <class T>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(std::function<T()> get, std::function<void(T)> set, T to)
        : get(std::move(get)), set(std::move(set)), to(to) {}

    void Begin() override { from = get(); }
    void Apply(float k) override { set(TweenLerp(from, to, k)); }

private:
    std::function<T()> get;
    std::function<void(T)> set;
    T from{};
    T to;
};

}  // namespace engine
