/// The nearest box a ray cast entered.
#pragma once

#include "engine/math/Vec.h"

namespace engine {

class BoxCollider;

struct RayHit {
    /// Valid until the box is destroyed; hold a Ref to keep it across frames.
    BoxCollider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    /// Along the (normalised) ray direction, in world units.
    float distance = 0;
};

}  // namespace engine
