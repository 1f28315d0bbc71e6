/// Position, rotation and scale of a game object within its parent; children are ordered.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Owner() const { return *owner; }
    std::weak_ptr<const void> Token() const;

    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 p) { localPosition = p; }
    Quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quat q) { localRotation = q.Normalized(); }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 s) { localScale = s; }
    /// Degrees in the z-x-y world-axes convention.
    Vec3 LocalEuler() const { return localRotation.EulerAngles(); }
    void SetLocalEuler(Vec3 deg) { localRotation = Quat::Euler(deg); }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 Euler() const { return Rotation().EulerAngles(); }
    void SetEuler(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    /// World scale as the product of the scales up the chain (rotations ignored).
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }

    Vec3 PointToWorld(Vec3 local) const;
    Vec3 PointToLocal(Vec3 world) const;
    Vec3 DirectionToWorld(Vec3 local) const { return Rotation() * local; }

    Transform* Parent() const { return parent; }
    /// Re-parents (appending to the new parent's children); nullptr makes it a scene root.
    /// With keepWorldPose the world position, rotation and scale stay as they were.
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* Child(int index) const { return children.at(index); }
    const std::vector<Transform*>& Children() const { return children; }
    /// Moves this transform to the end of its parent's children (drawn last, so on top).
    void SetAsLastSibling();
    /// Child by name path below this transform ("Body/Head"); nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();

    GameObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::One();
};

}  // namespace engine
