/// Exact swept tests of points and upright capsules against world axis-aligned boxes.
///
/// An upright capsule (centre c, half segment h, radius r) touches a box exactly when the
/// point c comes within r of the box stretched by h up and down, so every capsule sweep here
/// is a ray against that stretched box rounded by a radius.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Vec.h"

namespace engine {

class BoxSweep {
public:
    struct Contact {
        float t = 0;
        Vec3 normal;
    };

    static Vec3 ClosestPoint(const Bounds& box, Vec3 p);
    /// `box` stretched by `halfSegment` down and up: the capsule's segment swept over it.
    static Bounds Stretch(const Bounds& box, float halfSegment);
    /// Entry of the ray origin + dir * t (dir of unit length), t in [0, maxT], into `box`.
    /// A ray starting inside the box does not hit it.
    static bool Ray(Vec3 origin, Vec3 dir, float maxT, const Bounds& box, Contact& out);
    /// First t in [0, maxT] at which the point origin + dir * t comes within `radius` of
    /// `box`; the origin must start farther than `radius` away.
    static bool RayRounded(Vec3 origin, Vec3 dir, float maxT, const Bounds& box, float radius,
                           Contact& out);
    /// Whether a capsule swept from `from` to `to` ever comes within `radius` of `stretched`
    /// (the box already stretched by the half segment); `t` is the distance along the sweep.
    static bool Touches(Vec3 from, Vec3 to, const Bounds& stretched, float radius, float& t);
};

}  // namespace engine
