// The gathering half of GlRenderBackend: which renderers are drawn, in what groups and order.
#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Mat4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace engine {

namespace {

/// The six planes of the view volume, each (normal, offset) with the inside positive.
struct Frustum {
    float planes[6][4];

    explicit Frustum(const Mat4& viewProjection) {
        // Rows of the clip matrix: w +- x, w +- y, w +- z are the planes.
        for (int i = 0; i < 6; ++i) {
            int row = i / 2;
            float sign = i % 2 == 0 ? 1.0f : -1.0f;
            float len = 0;
            for (int c = 0; c < 4; ++c) {
                planes[i][c] = viewProjection.At(3, c) + sign * viewProjection.At(row, c);
            }
            len = std::sqrt(planes[i][0] * planes[i][0] + planes[i][1] * planes[i][1] +
                            planes[i][2] * planes[i][2]);
            if (len > 0) {
                for (float& v : planes[i]) v /= len;
            }
        }
    }

    bool SphereOutside(Vec3 centre, float radius) const {
        for (const auto& p : planes) {
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return true;
        }
        return false;
    }
};

float MaxAxisScale(const Mat4& m) {
    float best = 0;
    for (int c = 0; c < 3; ++c) {
        Vec3 axis{m.At(0, c), m.At(1, c), m.At(2, c)};
        best = std::max(best, axis.Length());
    }
    return best;
}

/// The coarsest stand-in of `mesh` fit to draw where its bounding radius covers `size` pixels
/// (or texels).
const std::shared_ptr<Mesh>* DetailFor(const std::shared_ptr<Mesh>& mesh, float size) {
    const std::shared_ptr<Mesh>* chosen = &mesh;
    while ((*chosen)->coarser && size < (*chosen)->coarserBelow) chosen = &(*chosen)->coarser;
    return chosen;
}

}  // namespace

void GlRenderBackend::CollectScene(const Renderer& renderer, const Camera& camera, float aspect,
                                   float height, const ShadowFit* shadow, int shadowMapSize) {
    instances.clear();
    opaqueDraws.clear();
    receiverDraws.clear();
    blendedDraws.clear();
    casterDraws.clear();
    blended.clear();
    groups.clear();
    for (auto& of : groupOf) of.clear();
    // Meshes that no longer cast leave empty groups behind; drop them all once they pile up.
    if (casterGroups.size() > 2 * casterGroupsUsed + 16) {
        casterGroups.clear();
        casterOf.clear();
    }
    for (Group& g : casterGroups) g.items.clear();

    const Vec3 eye = camera.Xform().Position();
    const Vec3 forward = camera.Xform().Forward();
    const Frustum frustum(camera.ProjectionMatrix(aspect) * camera.ViewMatrix());
    // World units at distance 1 to pixels on screen, and world units to shadow-map texels.
    const float pixelsPerUnit = height * 0.5f / camera.TanHalfFieldOfView();
    const float texelsPerUnit =
        shadow && shadow->radius > 0 ? static_cast<float>(shadowMapSize) / (2 * shadow->radius) : 0;
    for (const MeshRenderer* r : renderer.MeshRenderers()) {
        if (!r->mesh) continue;
        const auto& materials = r->DrawMaterials();
        const Material* material = materials.empty() ? nullptr : materials[0].get();
        Color color = material ? material->DrawColor() : Color{};
        // A fadeable material at full alpha draws with the opaque ones.
        bool transparent = material && material->transparent && color.a < 1;
        if (!transparent) {
            color.a = 1;
        } else if (color.a <= 0) {
            continue;
        }
        Mat4 model = Mat4::ObjectToWorld(r->Xform());
        const Bounds& local = r->mesh->bounds;
        Vec3 centre = model.MultiplyPoint3x4(local.Center());
        const float radius = local.Extents().Length() * MaxAxisScale(model);
        // Things out of view can still throw a shadow into it.
        const bool casts = shadow && r->castShadows && shadow->Touches(centre, radius);
        const bool inView = !frustum.SphereOutside(centre, radius);
        if (!casts && !inView) {
            ++stats.culled;
            continue;
        }
        const GlInstance instance = GlInstance::Make(model, color);
        if (casts) {
            // Sized in texels with the same thresholds; the map's soft filtering blurs what
            // a coarse caster's outline loses anyway.
            const std::shared_ptr<Mesh>* mesh = DetailFor(r->mesh, radius * texelsPerUnit);
            auto [it, added] = casterOf.try_emplace(mesh->get(), casterGroups.size());
            if (added) casterGroups.push_back({mesh, false, false, {}});
            Group& group = casterGroups[it->second];
            if (group.items.empty()) group.mesh = mesh;
            group.items.push_back({0, instance});
        }
        if (!inView) {
            ++stats.culled;
            continue;
        }
        bool mirrored = model.Determinant3x3() < 0;
        const float depth = (centre - eye).Dot(forward);
        const std::shared_ptr<Mesh>* mesh =
            DetailFor(r->mesh, radius / std::max(depth, camera.nearPlane) * pixelsPerUnit);
        if (transparent) {
            blended.push_back({depth, mesh, mirrored, instance});
            continue;
        }
        const bool receives = r->receiveShadows;
        auto [it, added] = groupOf[mirrored + 2 * receives].try_emplace(mesh->get(), groups.size());
        if (added) groups.push_back({mesh, mirrored, receives, {}});
        groups[it->second].items.push_back({depth, instance});
    }

    // Near to far, shadow receivers (the land) last: every covered pixel costs a depth test
    // and a write, so surfaces that will be hidden are best never drawn.
    const auto nearer = [](const Item& a, const Item& b) { return a.depth < b.depth; };
    for (Group& g : groups) {
        std::stable_sort(g.items.begin(), g.items.end(), nearer);
        g.nearest = g.items.front().depth;
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.receives != b.receives ? b.receives : a.nearest < b.nearest;
    });
    for (const Group& g : groups) {
        (g.receives ? receiverDraws : opaqueDraws)
            .push_back({g.mesh, g.mirrored, instances.size(), g.items.size()});
        for (const Item& item : g.items) instances.push_back(item.instance);
    }
    // Far to near; the stable sort keeps equal depths in enable order frame after frame.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
    for (const Blended& b : blended) {
        Draw* last = blendedDraws.empty() ? nullptr : &blendedDraws.back();
        if (last && last->mesh->get() == b.mesh->get() && last->mirrored == b.mirrored) {
            ++last->count;
        } else {
            blendedDraws.push_back({b.mesh, b.mirrored, instances.size(), 1});
        }
        instances.push_back(b.instance);
    }
    stats.transparent = static_cast<int>(blended.size());
    casterGroupsUsed = 0;
    for (const Group& g : casterGroups) {
        if (g.items.empty()) continue;
        ++casterGroupsUsed;
        casterDraws.push_back({g.mesh, false, instances.size(), g.items.size()});
        for (const Item& item : g.items) instances.push_back(item.instance);
        stats.shadowCasters += static_cast<int>(g.items.size());
    }
}

void GlRenderBackend::CollectParticles(const Renderer& renderer) {
    particleDraws.clear();
    static const std::shared_ptr<Mesh> cube = Mesh::Cube();
    size_t first = instances.size();
    for (const ParticleSystem* system : renderer.ParticleSystems()) {
        for (const ParticleSystem::Particle& p : system->Particles()) {
            float size = system->SizeOf(p);
            Color color = system->ColorOf(p);
            if (size <= 0 || color.a <= 0) continue;
            instances.push_back(GlInstance::Make(
                Mat4::Trs(p.position, Quat::Identity(), {size, size, size}), color));
        }
    }
    size_t count = instances.size() - first;
    if (count > 0) particleDraws.push_back({&cube, false, first, count});
    stats.particles = static_cast<int>(count);
}

}  // namespace engine
