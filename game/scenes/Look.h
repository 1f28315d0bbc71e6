/// Materials, meshes and primitive parts the scenes' data builds its models from.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vec.h"
#include "engine/render/Primitives.h"
#include "game/scenes/Layers.h"

namespace engine {
class Engine;
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace engine

namespace scenes {

/// An opaque material with "_BaseColor" (tinted by scenery) or, when `tintable` is false,
/// only "_Color".
std::shared_ptr<engine::Material> Mat(const std::string& name, engine::Color color,
                                      bool tintable = true, bool transparent = false);
/// A box mesh of `size` whose local box spans `min` to `min + size`.
std::shared_ptr<engine::Mesh> BoxMesh(const std::string& name, engine::Vec3 min, engine::Vec3 size);
/// A part of a model: a primitive at a local position and scale under `parent`.
engine::GameObject* Part(engine::Engine& e, engine::PrimitiveShape shape, const std::string& name,
                         engine::Transform& parent, engine::Vec3 position, engine::Vec3 scale,
                         std::shared_ptr<engine::Material> material,
                         engine::Vec3 euler = engine::Vec3{});
/// An empty object under `parent` (a pivot for animated parts).
engine::GameObject* Pivot(engine::Engine& e, const std::string& name, engine::Transform& parent,
                          engine::Vec3 position);

}  // namespace scenes
