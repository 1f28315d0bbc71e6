/*
 * Builds scene objects around the shared built-in meshes. CreateCube() goes through
 * CreatePrimitive(), which makes the object and its renderer, and then adds the collider.
 */
#include "engine/render/Primitives.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Cube:
            return Mesh::Cube();
        case PrimitiveShape::Sphere:
            return Mesh::Sphere();
        case PrimitiveShape::Capsule:
            return Mesh::Capsule();
        case PrimitiveShape::Quad:
            return Mesh::Quad();
        case PrimitiveShape::Cylinder:
            return Mesh::Cylinder();
    }
    // Reached only when shape holds a value outside the enumerators, such as one cast from an
    // integer; the cube stands in.
    return Mesh::Cube();
}

GameObject* CreatePrimitive(Engine& engine, PrimitiveShape shape, std::string name,
                            Transform* parent, std::shared_ptr<Material> material) {
    GameObject* go = engine.CreateObject(std::move(name), parent);
    auto* renderer = go->Add<MeshRenderer>();
    // The mesh is shared, not copied, so editing it through this renderer changes every object
    // using that shape.
    renderer->mesh = PrimitiveMesh(shape);
    // With no material the list stays empty rather than holding a null entry.
    if (material) renderer->sharedMaterials.push_back(std::move(material));
    return go;
}

GameObject* CreateCube(Engine& engine, std::string name, Transform* parent,
                       std::shared_ptr<Material> material) {
    GameObject* go =
        CreatePrimitive(engine, PrimitiveShape::Cube, std::move(name), parent, std::move(material));
    go->Add<BoxCollider>();  // its defaults are the unit cube, solid
    return go;
}

}  // namespace engine
