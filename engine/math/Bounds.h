/// World-space axis-aligned box (min and max corners).
#pragma once

#include <algorithm>

#include "engine/math/Vec.h"

namespace engine {

struct Bounds {
    Vec3 min, max;

    // Size components must not be negative, or min ends up above max. Center (0, 0, 0) with size
    // (2, 4, 6) gives (-1, -2, -3) to (1, 2, 3).
    static Bounds FromCenterSize(Vec3 center, Vec3 size) {
        Vec3 half = size * 0.5f;
        return {center - half, center + half};
    }
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    Vec3 Extents() const { return Size() * 0.5f; }
    bool Intersects(const Bounds& o) const {
        // Boxes that only share a face, edge or corner count as intersecting.
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    // Only ever grows the box. A default Bounds is the single point at the origin, so growing from
    // it keeps the origin inside.
    void Encapsulate(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min);
        Encapsulate(b.max);
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
