/// The runner's body: an upright capsule moved by Move() with collide-and-slide against the
/// solid boxes, telling its object's components what it touched and which triggers it entered.
///
/// The capsule's centre is the object's world position plus `center` (the object's rotation
/// and scale are ignored); it is `height` tall and `radius` wide (a height under 2 * radius
/// makes a ball of `radius`).
///
/// Grounded rules:
///  - after a Move with motion: grounded when that move touched a surface whose normal points
///    up (normal.y > 0.7); a move that only slides along the ground without pressing into it
///    touches nothing, so the game keeps a small downward component in its moves;
///  - after a zero Move (made after changing the height or centre): grounded when the capsule's
///    bottom rests within skinWidth + 0.01 above the top of a solid box under it; a zero move
///    makes no hit callbacks, though it still pushes the capsule out of an overlap;
///  - inside a hit callback IsGrounded() still reads the value from before the move; it is
///    updated when the move ends.
///
/// Triggers: the path of every move is kept until the next physics step, which tests it (and
/// the current pose, for triggers that came to a still capsule) against the enabled triggers
/// and calls OnTriggerEntered on every component of this object for each trigger the capsule
/// was not already inside at the previous step, in the order the path reaches them. Excluded
/// layers only apply to solid boxes. Boxes on the controller's own object or below it are
/// ignored, solid or trigger. Switching the controller off and on forgets which
/// triggers it was inside.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vec.h"
#include "engine/physics/BoxGrid.h"

namespace engine {

class BoxCollider;
struct ControllerHit;
class PhysicsWorld;

class CharacterController : public Component {
public:
    float height = 2;
    float radius = 0.5f;
    /// Capsule centre relative to the object's world position.
    Vec3 center{0, 1, 0};
    /// Gap kept between the capsule and the surfaces it stops against.
    float skinWidth = 0.08f;
    /// Solid boxes on these layers (bit N = layer N) are passed through.
    std::uint32_t excludeLayers = 0;

    bool IsGrounded() const { return grounded; }
    /// Moves by `delta` world units, stopping at and sliding along solid boxes (up to four
    /// slides; a capsule starting inside a box is first pushed out along the shallowest
    /// axis), then moves the object by the displacement travelled. For each box touched,
    /// OnControllerHit runs at once on every component of this object, disabled ones too
    /// (once per box per move); the object still stands where the move began while they run,
    /// and hit.point tells where the capsule touched. A callback that disables this controller
    /// or deactivates its object ends the move after that hit: the object keeps what was
    /// travelled so far and no further hits are reported. Boxes a callback switches off are
    /// left alone for the rest of the move; boxes it moves are seen where they went from the
    /// next move on. A move started from inside this controller's own callbacks, or with a
    /// non-finite delta, is refused with a warning.
    void Move(Vec3 delta);
    /// The last move's displacement divided by that frame's scaled delta (units per second).
    Vec3 Velocity() const { return velocity; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;

    struct Shape {
        Vec3 centre;
        float halfSegment;
        float radius;
        float skin;
    };
    struct Segment {
        Vec3 from;
        Vec3 to;
        float halfSegment;
        float radius;
    };
    struct MoveState;
    struct Touch {
        BoxCollider* box;
        Bounds bounds;
        Vec3 normal;
        Vec3 centre;  // capsule centre at the contact
    };

    Shape CurrentShape() const;
    bool Blocks(const BoxCollider& box) const;
    /// Boxes on this object or below it travel with the capsule and never touch it.
    bool Carries(const BoxCollider& box) const;
    bool Stopped() const;
    void Record(Vec3 from, Vec3 to, const Shape& shape);
    const std::vector<BoxGrid::Found>& Around(MoveState& move, const Bounds& region);
    bool Recover(MoveState& move);
    bool Slide(MoveState& move, Vec3 delta);
    bool Supported(MoveState& move);
    bool Report(MoveState& move, const Touch& touch);

    bool grounded = false;
    Vec3 velocity;
    // Swept since the last physics step, and the triggers overlapped at that step.
    std::vector<Segment> path;
    std::vector<Ref<BoxCollider>> inside;
    // Boxes near the move in progress; `moving` refuses a move from inside a move.
    std::vector<BoxGrid::Found> nearby;
    bool moving = false;
};

}  // namespace engine
