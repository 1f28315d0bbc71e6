/*
 * Ties a mesh to the engine's Renderer while the component is enabled and settles which materials
 * it is drawn with. The first Materials() call sets ownMade, and from then on DrawMaterials()
 * returns the clones until ReleaseOwnMaterials() clears it. WorldBounds() reads the mesh and
 * transform afresh on each call.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Mat4.h"
#include "engine/render/Renderer.h"

namespace engine {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      mesh(other.mesh),
      sharedMaterials(other.sharedMaterials),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows) {}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::Materials() {
    if (!ownMade) {
        ownMade = true;
        ownMaterials.clear();
        for (const auto& shared : sharedMaterials) {
            // A null slot stays null, so indices in the own list match those in sharedMaterials.
            ownMaterials.push_back(shared ? shared->Clone() : nullptr);
        }
    }
    return ownMaterials;
}

void MeshRenderer::ReleaseOwnMaterials() {
    ownMade = false;
    ownMaterials.clear();
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) {
        Vec3 p = Xform().Position();
        return {p, p};
    }
    Mat4 world = Mat4::ObjectToWorld(Xform());
    const Bounds& local = mesh->bounds;
    Bounds out;
    // Bits 0, 1 and 2 of i pick max over min for x, y and z: i = 5 gives (max.x, min.y, max.z).
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                    (i & 4) ? local.max.z : local.min.z};
        Vec3 p = world.MultiplyPoint3x4(corner);
        if (i == 0) {
            out = {p, p};
        } else {
            out.Encapsulate(p);
        }
    }
    return out;
}

void MeshRenderer::OnEnabled() {
    GetEngine().Get<Renderer>().Register(*this);
}

void MeshRenderer::OnDisabled() {
    GetEngine().Get<Renderer>().Unregister(*this);
}

// Released here rather than when the component is freed so that nothing handed out by
// Materials() outlives the frame the renderer was destroyed in.
void MeshRenderer::OnDestroyed() {
    ReleaseOwnMaterials();
}

}  // namespace engine
