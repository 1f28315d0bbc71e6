/// The collision world (engine.Get<PhysicsWorld>()): the enabled boxes and capsule
/// controllers, ray and box queries, and trigger entry delivered at the frame's physics step.
///
/// Layer masks: bit N selects objects on layer N. Only enabled boxes on active objects take
/// part, as they are at the moment of the query: boxes moving from frame to frame (trains) and
/// boxes enabled this frame are followed wherever they go. A box that stood still at this
/// frame's physics step and is then moved more than BoxGrid::STILL_REACH units along z is
/// found at its new place from the next frame on.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/math/Vec.h"
#include "engine/physics/BoxGrid.h"
#include "engine/physics/RayHit.h"

namespace engine {

class BoxCollider;
class CharacterController;

inline constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;

class PhysicsWorld : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::Physics;

    explicit PhysicsWorld(Engine& engine) : Service(engine) {}

    /// Nearest box the ray enters within `maxDistance` (world units along the normalised
    /// `direction`); boxes containing the origin are not hit, triggers only when asked.
    bool RayCast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                 RayHit& out, bool includeTriggers = false) const;
    /// Boxes touching the axis-aligned query box, in registration order.
    std::vector<BoxCollider*> OverlapBox(Vec3 center, Vec3 halfExtents, std::uint32_t layerMask,
                                         bool includeTriggers = false) const;
    /// Enabled boxes on active objects, solid and trigger.
    size_t ColliderCount() const { return grid.Count(); }

    void OnStep(FrameStep step) override;

private:
    friend class BoxCollider;
    friend class CharacterController;

    void Register(BoxCollider& box) { grid.Add(box); }
    void Unregister(BoxCollider& box) { grid.Remove(box); }
    void Register(CharacterController& controller);
    void Unregister(CharacterController& controller);
    /// Boxes (solid and trigger) whose current bounds touch `region`, registration order.
    void Near(const Bounds& region, std::vector<BoxGrid::Found>& out) const {
        grid.Query(region, out);
    }
    void EnterTriggers(CharacterController& controller);

    // Queries are const to callers but bring the cached bounds up to date.
    mutable BoxGrid grid;
    mutable std::vector<BoxGrid::Found> found;
    std::vector<CharacterController*> controllers;  // registration order
};

}  // namespace engine
