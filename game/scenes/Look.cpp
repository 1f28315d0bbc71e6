/*
 * Small builders for assembling models out of materials, meshes and scene objects. Mat and BoxMesh
 * make the surface and the shape, while Part and Pivot place an object under a parent and set its
 * local transform. No state is kept between calls.
 */
#include "game/scenes/Look.h"

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace scenes {

std::shared_ptr<engine::Material> Mat(const std::string& name, engine::Color color, bool tintable,
                                      bool transparent) {
    auto material = std::make_shared<engine::Material>(name);
    material->SetColor(tintable ? engine::Material::BASE_COLOR : engine::Material::COLOR, color);
    material->transparent = transparent;
    return material;
}

std::shared_ptr<engine::Mesh> BoxMesh(const std::string& name, engine::Vec3 min,
                                      engine::Vec3 size) {
    // Works on a copy, because moving the vertices of the mesh that Cube() hands out would change
    // it for whoever else holds it.
    auto mesh = std::make_shared<engine::Mesh>(*engine::Mesh::Cube());
    mesh->name = name;
    const engine::Vec3 centre = min + size * 0.5f;
    // For min {0, 0, 0} and size {2, 4, 6} the centre is {1, 2, 3}, so the cube corner {0.5, 0.5,
    // 0.5} lands on {2, 4, 6}.
    for (auto& p : mesh->positions) p = centre + p.Scaled(size);
    mesh->RecalculateBounds();
    return mesh;
}

engine::GameObject* Part(engine::Engine& e, engine::PrimitiveShape shape, const std::string& name,
                         engine::Transform& parent, engine::Vec3 position, engine::Vec3 scale,
                         std::shared_ptr<engine::Material> material, engine::Vec3 euler) {
    engine::GameObject* part =
        engine::CreatePrimitive(e, shape, name, &parent, std::move(material));
    part->transform.SetLocalPosition(position);
    part->transform.SetLocalScale(scale);
    part->transform.SetLocalEuler(euler);
    return part;
}

engine::GameObject* Pivot(engine::Engine& e, const std::string& name, engine::Transform& parent,
                          engine::Vec3 position) {
    engine::GameObject* pivot = e.CreateObject(name, &parent);
    pivot->transform.SetLocalPosition(position);
    return pivot;
}

}  // namespace scenes
