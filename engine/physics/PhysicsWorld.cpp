/*
 * Answers ray and box queries over the registered boxes and, at the physics step, tells
 * controllers which triggers they newly entered. Queries collect candidates from the grid into the
 * shared `found` buffer and then filter them, so a loop over `found` must not run another query.
 * EnterTriggers finishes that loop before it calls components, which leaves callbacks free to
 * query. The step refreshes the grid first, then handles controllers in registration order.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxSweep.h"
#include "engine/physics/CharacterController.h"

namespace engine {

namespace {
bool Selected(const BoxCollider& box, std::uint32_t layerMask, bool includeTriggers) {
    // With mask 5 (bits 0 and 2) a box on layer 2 gives 5 >> 2 = 1 and passes; on layer 1 it gives
    // 2, whose low bit is 0.
    return (includeTriggers || !box.isTrigger) && ((layerMask >> box.Owner().Layer()) & 1u);
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

bool PhysicsWorld::RayCast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                           RayHit& out, bool includeTriggers) const {
    Vec3 dir = direction.Normalized();
    // Written as !(maxDistance >= 0) so that NaN is turned away along with negative lengths;
    // infinity passes and is capped below.
    if (dir == Vec3{} || !Finite(origin) || !Finite(dir) || !(maxDistance >= 0)) return false;
    // Rays of unbounded length still need a finite region to look in.
    float reach = std::min(maxDistance, 1.0e6f);
    Bounds region{origin, origin};
    region.Encapsulate(origin + dir * reach);
    grid.Query(region, found);
    bool any = false;
    for (const BoxGrid::Found& f : found) {
        if (!Selected(*f.box, layerMask, includeTriggers)) continue;
        BoxSweep::Contact c;
        // After the first hit the ray is tested only up to the nearest distance so far; on a tie
        // the earlier candidate stays.
        if (!BoxSweep::Ray(origin, dir, any ? out.distance : reach, f.bounds, c)) continue;
        if (any && c.t >= out.distance) continue;
        any = true;
        out = {f.box, origin + dir * c.t, c.normal, c.t};
    }
    return any;
}

std::vector<BoxCollider*> PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents,
                                                   std::uint32_t layerMask,
                                                   bool includeTriggers) const {
    std::vector<BoxCollider*> out;
    // Negative half extents mean the same box as positive ones; left as they are they would swap
    // the minimum and maximum corners.
    Vec3 half{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    grid.Query({center - half, center + half}, found);
    for (const BoxGrid::Found& f : found) {
        if (Selected(*f.box, layerMask, includeTriggers)) out.push_back(f.box);
    }
    return out;
}

void PhysicsWorld::Register(CharacterController& controller) {
    if (std::find(controllers.begin(), controllers.end(), &controller) == controllers.end()) {
        controllers.push_back(&controller);
    }
}

void PhysicsWorld::Unregister(CharacterController& controller) {
    std::erase(controllers, &controller);
}

void PhysicsWorld::OnStep(FrameStep step) {
    if (step != FrameStep::Physics) return;
    grid.Refresh();
    // Trigger callbacks may switch controllers off, which edits the list.
    std::vector<Ref<CharacterController>> snapshot(controllers.begin(), controllers.end());
    for (const Ref<CharacterController>& c : snapshot) {
        if (c && c->IsActiveAndEnabled()) EnterTriggers(*c);
    }
}

void PhysicsWorld::EnterTriggers(CharacterController& controller) {
    CharacterController::Shape now = controller.CurrentShape();
    std::vector<CharacterController::Segment> path = std::move(controller.path);
    controller.path.clear();
    // A zero-length segment at the present position ends the path, so a controller that recorded
    // no move is still tested where it stands.
    path.push_back({now.centre, now.centre, now.halfSegment, now.radius});

    Bounds region{now.centre, now.centre};
    for (const auto& s : path) {
        Vec3 reach{s.radius, s.halfSegment + s.radius, s.radius};
        region.Encapsulate(Bounds{s.from - reach, s.from + reach});
        region.Encapsulate(Bounds{s.to - reach, s.to + reach});
    }
    grid.Query(region, found);

    struct Entered {
        Ref<BoxCollider> trigger;
        float along;
    };
    std::vector<Entered> entered;
    std::vector<Ref<BoxCollider>> insideNow;
    for (const BoxGrid::Found& f : found) {
        if (!f.box->isTrigger || controller.Carries(*f.box)) continue;
        float offset = 0;
        float along = -1;
        for (const auto& s : path) {
            float t = 0;
            if (BoxSweep::Touches(s.from, s.to, BoxSweep::Stretch(f.bounds, s.halfSegment),
                                  s.radius, t)) {
                // Distance along the whole path: after a first segment of length 2, a touch 1 unit
                // into the next gives 3.
                along = offset + t;
                break;
            }
            offset += (s.to - s.from).Length();
        }
        if (along < 0) continue;
        bool wasInside = std::any_of(controller.inside.begin(), controller.inside.end(),
                                     [&](const Ref<BoxCollider>& r) { return r == f.box; });
        float t = 0;
        if (BoxSweep::Touches(now.centre, now.centre, BoxSweep::Stretch(f.bounds, now.halfSegment),
                              now.radius, t)) {
            insideNow.push_back(f.box);
        }
        // A trigger crossed completely within the step is entered without being in `insideNow`;
        // one already in `inside` from the last step stays quiet, even if left and re-entered on
        // the way.
        if (!wasInside) entered.push_back({f.box, along});
    }
    controller.inside = std::move(insideNow);
    // Callbacks run in the order the path met the triggers; equal distances keep the grid's order.
    std::stable_sort(entered.begin(), entered.end(),
                     [](const Entered& a, const Entered& b) { return a.along < b.along; });

    Ref<CharacterController> self = &controller;
    for (const Entered& e : entered) {
        // A callback can disable or destroy the controller or a trigger still waiting, so both are
        // checked again before each trigger's turn.
        if (!self || !self->IsActiveAndEnabled()) return;
        BoxCollider* trigger = e.trigger.Get();
        if (!trigger || !trigger->IsActiveAndEnabled() || !trigger->isTrigger) continue;
        for (Component* c : self->Owner().GetAll<Component>()) c->OnTriggerEntered(*trigger);
    }
}

}  // namespace engine
