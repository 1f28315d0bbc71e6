/// What a capsule move touched: handed to OnControllerHit of the moving object's components.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Vec.h"

namespace engine {

class BoxCollider;
class GameObject;

struct ControllerHit {
    /// The box touched and its object; raw pointers valid during the callback only.
    BoxCollider* collider = nullptr;
    GameObject* object = nullptr;
    /// The box's world bounds at the moment of contact.
    Bounds bounds;
    /// Contact point on the box's surface.
    Vec3 point;
    /// Surface normal at the contact, pointing away from the box.
    Vec3 normal;
    /// Unit direction and length of the whole Move() that made the contact.
    Vec3 moveDirection;
    float moveLength = 0;
};

}  // namespace engine
