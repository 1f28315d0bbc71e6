/// Draws a mesh with materials at its object's world pose.
///
/// Materials come in two kinds: sharedMaterials (the same objects a template and all its
/// copies use) and the renderer's own copies, cloned from them the first time Materials()
/// is asked for. Changing an own copy tints this renderer alone; the copies live as long
/// as the renderer.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    /// Shares the mesh and sharedMaterials; own copies are not carried over.
    MeshRenderer(const MeshRenderer& other);

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    /// Whether it throws a sun shadow.
    bool castShadows = true;
    /// Whether sun shadows fall on it: for surfaces that stay put, such as the ground. A
    /// frame shades with the shadow map the frame before drew, so on a moving thing it would
    /// show that thing's own outline a frame old.
    bool receiveShadows = false;

    /// This renderer's own copies of sharedMaterials, cloned on the first call and kept
    /// (later changes to sharedMaterials do not reach them).
    const std::vector<std::shared_ptr<Material>>& Materials();
    bool HasOwnMaterials() const { return ownMade; }
    /// Drops the own copies so sharedMaterials are drawn again.
    void ReleaseOwnMaterials();
    /// What gets drawn: the own copies once made, else sharedMaterials.
    const std::vector<std::shared_ptr<Material>>& DrawMaterials() const {
        return ownMade ? ownMaterials : sharedMaterials;
    }

    /// World-space box around the mesh bounds' eight corners as placed by the object's
    /// world transform; a zero box at the object's position when there is no mesh.
    Bounds WorldBounds() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    std::vector<std::shared_ptr<Material>> ownMaterials;
    bool ownMade = false;
};

}  // namespace engine
