/*
 * Turns a collider's local centre and size into an axis-aligned world box, and ties its time in
 * the physics world to the component being enabled.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Quaternions of quarter turns carry rounding noise; snapping keeps such boxes exact.
float SnapUnit(float v) {
    constexpr float EPS = 1e-5f;
    float a = std::fabs(v);
    if (a < EPS) return 0;
    if (std::fabs(a - 1) < EPS) return 1;
    return a;
}
}  // namespace

Bounds BoxCollider::WorldBounds() const {
    const Transform& t = Xform();
    Vec3 mid = t.PointToWorld(center);
    Vec3 scale = t.LossyScale();
    Vec3 half = size.Scaled(scale) * 0.5f;
    half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    Quat q = t.Rotation();
    Vec3 ax = q * Vec3{1, 0, 0};
    Vec3 ay = q * Vec3{0, 1, 0};
    Vec3 az = q * Vec3{0, 0, 1};
    // Each world axis sums what the three turned half extents reach along it, signs dropped. Half
    // extents (1, 0.5, 2) turned 90 degrees about y give (2, 0.5, 1), with no slivers of rounding
    // noise thanks to the snapping.
    Vec3 ext{SnapUnit(ax.x) * half.x + SnapUnit(ay.x) * half.y + SnapUnit(az.x) * half.z,
             SnapUnit(ax.y) * half.x + SnapUnit(ay.y) * half.y + SnapUnit(az.y) * half.z,
             SnapUnit(ax.z) * half.x + SnapUnit(ay.z) * half.y + SnapUnit(az.z) * half.z};
    return {mid - ext, mid + ext};
}

void BoxCollider::OnEnabled() {
    GetEngine().Get<PhysicsWorld>().Register(*this);
}

void BoxCollider::OnDisabled() {
    if (PhysicsWorld* world = GetEngine().Find<PhysicsWorld>()) world->Unregister(*this);
}

}  // namespace engine
