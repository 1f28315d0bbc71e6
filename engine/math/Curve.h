/// A keyed curve: cubic Hermite between keys, clamped to the end values outside them.
#pragma once

#include <vector>

namespace engine {

struct CurveKey {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class Curve {
public:
    Curve() = default;
    /// Keys must be in ascending time order.
    explicit Curve(std::vector<CurveKey> keys) : keys(std::move(keys)) {}
    /// Smooth start and end (zero tangents) from (t0, v0) to (t1, v1).
    static Curve EaseInOut(float t0, float v0, float t1, float v1);
    static Curve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;
    const std::vector<CurveKey>& Keys() const { return keys; }

private:
    std::vector<CurveKey> keys;
};

}  // namespace engine
