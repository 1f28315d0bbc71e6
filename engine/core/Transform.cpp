/*
 * Keeps a tree of transforms in which only local values are stored. World values are worked out on
 * each call by walking up the parents, so moving a parent needs no update of its children. The
 * world setters convert back into the parent's space, and re-parenting relies on them to hold a
 * pose still.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"

namespace engine {

std::weak_ptr<const void> Transform::Token() const {
    return owner->Token();
}

Vec3 Transform::Position() const {
    return parent ? parent->PointToWorld(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    localPosition = parent ? parent->PointToLocal(world) : world;
}

Quat Transform::Rotation() const {
    return parent ? (parent->Rotation() * localRotation).Normalized() : localRotation;
}

void Transform::SetRotation(Quat world) {
    world = world.Normalized();
    localRotation = parent ? (parent->Rotation().Inverse() * world).Normalized() : world;
}

Vec3 Transform::LossyScale() const {
    return parent ? parent->LossyScale().Scaled(localScale) : localScale;
}

Vec3 Transform::PointToWorld(Vec3 local) const {
    // Scale, then rotate, then move: with scale 2, no rotation and position (5,0,0), local (1,0,0)
    // becomes (7,0,0) in the parent's space.
    Vec3 p = localPosition + localRotation * local.Scaled(localScale);
    return parent ? parent->PointToWorld(p) : p;
}

Vec3 Transform::PointToLocal(Vec3 world) const {
    // Undoes PointToWorld in reverse order, outermost parent first. An axis with scale 0 cannot be
    // inverted, so it yields 0 rather than a division by zero.
    Vec3 p = parent ? parent->PointToLocal(world) : world;
    Vec3 r = localRotation.Inverse() * (p - localPosition);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(r.x, localScale.x), safeDiv(r.y, localScale.y), safeDiv(r.z, localScale.z)};
}

void Transform::DetachFromParent() {
    if (!parent) return;
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent) return;
    ENGINE_ASSERT(newParent != this && !(newParent && newParent->IsChildOf(*this)),
                  "a transform cannot become its own descendant");
    // The world pose and wasRoot must be read before the relinking below, because they depend on
    // the old parent.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    bool wasRoot = parent == nullptr;
    DetachFromParent();
    parent = newParent;
    if (parent) parent->children.push_back(this);
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // A world scale of 2 under a parent of scale 4 becomes a local scale of 0.5.
        Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                      safeDiv(worldScale.z, ps.z)};
    }
    owner->OnParentChanged(wasRoot);
}

void Transform::SetAsLastSibling() {
    if (!parent) return;
    auto& siblings = parent->children;
    std::erase(siblings, this);
    siblings.push_back(this);
}

// Follows the first child with a matching name at each level and does not go back to try a later
// one of the same name. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children) {
            if (c->owner->Name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        // "Body/Head" leaves "Head" for the next round, and then an empty path ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

}  // namespace engine
