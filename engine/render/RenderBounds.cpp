/*
 * Merges the world boxes of a tree's mesh renderers into one.
 */
#include "engine/render/RenderBounds.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

Bounds TemplateBounds(const GameObject& root) {
    Vec3 p = root.transform.Position();
    Bounds out{p, p};
    bool any = false;
    for (MeshRenderer* renderer : root.GetAllInChildren<MeshRenderer>()) {
        if (!renderer->mesh) continue;
        Bounds b = renderer->WorldBounds();
        // The first box replaces the starting point, so a root away from its meshes does not
        // stretch the result.
        if (any) {
            out.Encapsulate(b);
        } else {
            out = b;
            any = true;
        }
    }
    return out;
}

}  // namespace engine
