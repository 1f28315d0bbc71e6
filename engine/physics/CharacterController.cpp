/*
 * Moves an upright capsule through the solid boxes with collide and slide. Move fixes the
 * capsule's shape once, gathers the boxes nearby, lets Recover push it out of overlaps, and then
 * runs Slide for a real motion or Supported for a zero one. These steps share a MoveState and work
 * on its position alone; the object's transform, grounded and velocity are written at the end.
 * Contacts pass through Report, whose false result ends the move, and each stretch travelled is
 * kept by Record for the physics step.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxSweep.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

constexpr int MAX_SLIDES = 4;
constexpr int MAX_RECOVERY_PASSES = 4;
// A cosine: normals up to about 45 degrees from straight up count as ground.
constexpr float GROUND_NORMAL_Y = 0.7f;
constexpr float SUPPORT_TOLERANCE = 0.01f;
// Shallower overlaps than this are left to the skin instead of being pushed out.
constexpr float OVERLAP_EPS = 1e-4f;
// A contact whose normal is this close to perpendicular to the motion is a graze, not a stop;
// it keeps seams between flush ground tiles from catching the capsule.
constexpr float APPROACH_EPS = 1e-4f;
// Beyond this many segments between physics steps the oldest are merged pairwise.
constexpr size_t MAX_PATH = 64;

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Bounds CapsuleBox(Vec3 centre, float halfSegment, float reach) {
    Vec3 e{reach, halfSegment + reach, reach};
    return {centre - e, centre + e};
}

}  // namespace

struct CharacterController::MoveState {
    PhysicsWorld& world;
    Shape shape{};
    Vec3 pos{};
    Vec3 direction{};
    float length = 0;
    bool withHits = false;
    bool ground = false;
    // Recover and Slide report at most once per pass, so the 4 + 4 slots cannot overflow.
    std::array<BoxCollider*, MAX_SLIDES + MAX_RECOVERY_PASSES> touched{};
    int touchedCount = 0;
    // What `nearby` was gathered for; it is reused while it covers the next question.
    Bounds gathered{};
    std::uint64_t generation = 0;
    bool haveNearby = false;
};

// Returns the shared list, which may hold more boxes than asked for, so callers test distances
// themselves. It is refilled when the region is not covered or a box joined or left, so a pointer
// into it must not be kept across another call.
const std::vector<BoxGrid::Found>& CharacterController::Around(MoveState& move,
                                                               const Bounds& region) {
    const Bounds& g = move.gathered;
    bool covered = g.Contains(region.min) && g.Contains(region.max);
    if (!move.haveNearby || !covered || move.generation != move.world.grid.Generation()) {
        move.gathered = region;
        move.world.Near(region, nearby);
        move.generation = move.world.grid.Generation();
        move.haveNearby = true;
    }
    return nearby;
}

// Height is raised to at least 2 * radius so the half segment cannot go negative: height 2 and
// radius 0.5 give 0.5, height 0.6 gives 0, a ball. Non-finite sizes are replaced, since a NaN
// would spoil the comparisons in the sweeps.
CharacterController::Shape CharacterController::CurrentShape() const {
    float r = std::isfinite(radius) ? std::max(0.0f, radius) : 0.0f;
    float h = std::isfinite(height) ? std::max(height, 2 * r) : 2 * r;
    float skin = std::isfinite(skinWidth) ? std::max(0.0f, skinWidth) : 0.0f;
    return {Xform().Position() + center, h * 0.5f - r, r, skin};
}

bool CharacterController::Blocks(const BoxCollider& box) const {
    // Bit N stands for layer N: a mask of 8 lets the capsule through boxes on layer 3.
    return !box.isTrigger && !((excludeLayers >> box.Owner().Layer()) & 1u) && !Carries(box);
}

bool CharacterController::Carries(const BoxCollider& box) const {
    return box.Xform().IsChildOf(Xform());
}

bool CharacterController::Stopped() const {
    return !IsActiveAndEnabled() || Owner().IsDestroying();
}

void CharacterController::OnEnabled() {
    // Movement and overlaps from before the controller was switched off must not count for the new
    // run, so both lists are emptied before registering.
    path.clear();
    inside.clear();
    GetEngine().Get<PhysicsWorld>().Register(*this);
}

void CharacterController::OnDisabled() {
    if (PhysicsWorld* world = GetEngine().Find<PhysicsWorld>()) world->Unregister(*this);
}

void CharacterController::Record(Vec3 from, Vec3 to, const Shape& shape) {
    if (from == to) return;
    if (path.size() >= MAX_PATH) {
        // Many moves without a frame: keep the ends of each pair, losing only the bend.
        size_t kept = 0;
        for (size_t i = 0; i + 1 < path.size(); i += 2) {
            Segment merged = path[i];
            merged.to = path[i + 1].to;
            merged.halfSegment = std::max(merged.halfSegment, path[i + 1].halfSegment);
            merged.radius = std::max(merged.radius, path[i + 1].radius);
            path[kept++] = merged;
        }
        if (path.size() % 2) path[kept++] = path.back();
        path.resize(kept);
    }
    path.push_back({from, to, shape.halfSegment, shape.radius});
}

bool CharacterController::Report(MoveState& move, const Touch& touch) {
    // Noted before the duplicate test: a box first touched on its side can still ground the
    // capsule when a later slide meets its top.
    if (touch.normal.y > GROUND_NORMAL_Y) move.ground = true;
    if (!move.withHits) return true;
    auto end = move.touched.begin() + move.touchedCount;
    if (std::find(move.touched.begin(), end, touch.box) != end) return true;
    move.touched[move.touchedCount++] = touch.box;

    ControllerHit hit;
    hit.collider = touch.box;
    hit.object = &touch.box->Owner();
    hit.bounds = touch.bounds;
    hit.point = BoxSweep::ClosestPoint(touch.bounds, touch.centre);
    hit.normal = touch.normal;
    hit.moveDirection = move.direction;
    hit.moveLength = move.length;
    // Every component hears this hit even if an earlier one stops the move.
    for (Component* c : Owner().GetAll<Component>()) c->OnControllerHit(hit);
    return !Stopped();
}

// Resolves one overlap per pass, then looks again from the new place, since a push may lead into
// another box. When the passes run out the move goes on from there; false means a callback ended
// it.
bool CharacterController::Recover(MoveState& move) {
    const Shape& s = move.shape;
    for (int pass = 0; pass < MAX_RECOVERY_PASSES; ++pass) {
        const BoxGrid::Found* overlap = nullptr;
        for (const BoxGrid::Found& f :
             Around(move, CapsuleBox(move.pos, s.halfSegment, s.radius))) {
            if (!Blocks(*f.box)) continue;
            Bounds stretched = BoxSweep::Stretch(f.bounds, s.halfSegment);
            float inner = std::max(0.0f, s.radius - OVERLAP_EPS);
            Vec3 gap = move.pos - BoxSweep::ClosestPoint(stretched, move.pos);
            // With no radius left, a squared distance cannot be below 0, so a point-like capsule
            // is tested by containment instead.
            if (gap.SqrLength() < inner * inner || (inner == 0 && stretched.Contains(move.pos))) {
                overlap = &f;
                break;
            }
        }
        if (!overlap) return true;
        // Out along the axis of least penetration of the capsule's box, then the skin.
        Bounds cap = CapsuleBox(move.pos, s.halfSegment, s.radius);
        const Bounds& b = overlap->bounds;
        float best = std::numeric_limits<float>::infinity();
        Vec3 normal;
        for (int a = 0; a < 3; ++a) {
            // The distances to push out along +a and -a. A box top at y = 1 and a capsule bottom
            // at 0.9 give up = 0.1; if that is the least, a skin of 0.08 makes the capsule rise
            // 0.18 and end 0.08 above the top.
            float up = b.max[a] - cap.min[a];
            float down = cap.max[a] - b.min[a];
            if (up < best) {
                best = up;
                normal = {};
                normal[a] = 1;
            }
            if (down < best) {
                best = down;
                normal = {};
                normal[a] = -1;
            }
        }
        Vec3 from = move.pos;
        move.pos += normal * (best + s.skin);
        Record(from, move.pos, s);
        Touch touch{overlap->box, overlap->bounds, normal, move.pos};
        if (!Report(move, touch)) return false;
    }
    return true;
}

bool CharacterController::Slide(MoveState& move, Vec3 delta) {
    const Shape& s = move.shape;
    const float reach = s.radius + s.skin;
    Vec3 remaining = delta;
    for (int slide = 0; slide < MAX_SLIDES; ++slide) {
        float length = remaining.Length();
        if (length < 1e-6f) return true;
        Vec3 dir = remaining / length;
        Bounds region = CapsuleBox(move.pos, s.halfSegment, reach);
        region.Encapsulate(CapsuleBox(move.pos + remaining, s.halfSegment, reach));

        bool any = false;
        Touch first{};
        float firstT = length;
        for (const BoxGrid::Found& f : Around(move, region)) {
            if (!Blocks(*f.box)) continue;
            Bounds stretched = BoxSweep::Stretch(f.bounds, s.halfSegment);
            Vec3 gap = move.pos - BoxSweep::ClosestPoint(stretched, move.pos);
            BoxSweep::Contact c;
            if (gap.SqrLength() < reach * reach) {
                // Already within the skin: a contact only if the motion presses into it.
                float d = gap.Length();
                c = {0, d > 1e-6f ? gap / d : -dir};
            } else if (!BoxSweep::RayRounded(move.pos, dir, firstT, stretched, reach, c)) {
                continue;
            }
            // Contacts the motion leaves or runs along are dropped, so a capsule resting within
            // the skin can still walk along the surface or rise from it.
            if (dir.Dot(c.normal) >= -APPROACH_EPS) continue;
            // firstT also caps the sweeps that follow; on a tie the box registered earlier wins.
            if (!any || c.t < firstT) {
                any = true;
                firstT = c.t;
                first = {f.box, f.bounds, c.normal, {}};
            }
        }
        Vec3 from = move.pos;
        move.pos += dir * firstT;
        // Recorded before the callbacks run, so the stretch reaches the path even when one of them
        // ends the move.
        Record(from, move.pos, s);
        if (!any) return true;
        first.centre = move.pos;
        if (!Report(move, first)) return false;
        // Drops the part travelled, then the part pointing into the surface: (3, -1, 0) left over
        // on a floor with normal (0, 1, 0) becomes (3, 0, 0).
        remaining -= dir * firstT;
        remaining -= first.normal * remaining.Dot(first.normal);
    }
    return true;
}

bool CharacterController::Supported(MoveState& move) {
    Shape s = move.shape;
    s.centre = move.pos;
    // Radius 0.5 and skin 0.08 reach 0.59, so a capsule bottom 0.085 above a box top gives d =
    // 0.585 and counts as supported.
    const float reach = s.radius + s.skin + SUPPORT_TOLERANCE;
    for (const BoxGrid::Found& f : Around(move, CapsuleBox(s.centre, s.halfSegment, reach))) {
        if (!Blocks(*f.box)) continue;
        Bounds stretched = BoxSweep::Stretch(f.bounds, s.halfSegment);
        Vec3 gap = s.centre - BoxSweep::ClosestPoint(stretched, s.centre);
        float d = gap.Length();
        // With d near 0 the centre lies on or in the stretched box, leaving no direction to judge
        // and nothing to divide by.
        if (d > 1e-6f && d <= reach && gap.y / d > GROUND_NORMAL_Y) return true;
    }
    return false;
}

void CharacterController::Move(Vec3 delta) {
    if (!IsActiveAndEnabled()) return;
    Shape shape = CurrentShape();
    if (!Finite(delta) || !Finite(shape.centre)) {
        Log::Warning("CharacterController: ignored a move with a non-finite delta or pose on " +
                     Owner().Name());
        return;
    }
    // Callbacks run while the move still relies on nearby; a nested move could refill that list
    // under it.
    if (moving) {
        Log::Warning("CharacterController: ignored a move made from inside its own move on " +
                     Owner().Name());
        return;
    }
    moving = true;
    MoveState move{GetEngine().Get<PhysicsWorld>()};
    move.shape = shape;
    move.pos = shape.centre;
    move.length = delta.Length();
    move.direction = move.length > 0 ? delta / move.length : Vec3{};
    move.withHits = move.length > 0;

    // One gathering covers the whole move unless a slide bends out of it or a callback
    // switches boxes on or off.
    const Shape& s = move.shape;
    // As wide as the widest reach used later, so Supported can reuse this list too.
    const float reach = s.radius + s.skin + SUPPORT_TOLERANCE;
    Bounds region = CapsuleBox(move.pos, s.halfSegment, reach);
    region.Encapsulate(CapsuleBox(move.pos + delta, s.halfSegment, reach));
    Around(move, region);

    if (Recover(move)) {
        if (move.withHits) {
            Slide(move, delta);
        } else {
            move.ground = Supported(move);
        }
    }
    moving = false;
    Vec3 travelled = move.pos - move.shape.centre;
    // Applied as a displacement because the capsule centre includes the center offset and is not
    // the object's own position.
    if (!(travelled == Vec3{})) Xform().SetPosition(Xform().Position() + travelled);
    grounded = move.ground;
    double dt = GetEngine().time.delta;
    // A frame with no scaled time gives zero velocity instead of a division by zero.
    velocity = dt > 0 ? travelled / static_cast<float>(dt) : Vec3{};
}

}  // namespace engine
