/// A solid or trigger box the physics world collides against, axis-aligned in world space.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vec.h"

namespace engine {

class BoxCollider : public Component {
public:
    /// Box centre and size in the object's local space.
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    /// Triggers never block; a capsule entering one gets OnTriggerEntered.
    bool isTrigger = false;

    /// The box in world space: the centre goes through the object's transform, the size is
    /// scaled by the lossy scale, and a rotation is folded into the bounding box of the eight
    /// rotated corners (exact for multiples of 90 degrees).
    Bounds WorldBounds() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace engine
