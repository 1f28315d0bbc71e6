/// Ready-made objects with a built-in shape, for level pieces and models built in code.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Material.h"

namespace engine {

class Engine;
class GameObject;
class Mesh;
class Transform;

enum class PrimitiveShape { Cube, Sphere, Capsule, Quad, Cylinder };

/// The shared built-in mesh of `shape` (see Mesh).
std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveShape shape);

/// A unit cube object: a mesh renderer drawing `material` (none: drawn white) and a solid
/// box collider of the same size.
GameObject* CreateCube(Engine& engine, std::string name, Transform* parent = nullptr,
                       std::shared_ptr<Material> material = {});

/// An object with a mesh renderer of `shape` and no collider.
GameObject* CreatePrimitive(Engine& engine, PrimitiveShape shape, std::string name,
                            Transform* parent = nullptr, std::shared_ptr<Material> material = {});

}  // namespace engine
