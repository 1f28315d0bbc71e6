#include "engine/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Mat4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/GlUiPass.h"
#include "engine/render/gl/Window.h"

namespace engine {

namespace {

// Unused GPU copies of meshes are freed this often (in frames).
constexpr long long SWEEP_INTERVAL = 600;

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

}  // namespace

GlRenderBackend::GlRenderBackend(Window& window)
    : window(&window), context(window.ContextToken()), es(window.IsEs()) {}

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(Window& window) {
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend(window));
    std::string error;
    if (!backend->Init(error)) {
        Log::Error("render backend unavailable: " + error);
        return nullptr;
    }
    return backend;
}

bool GlRenderBackend::Init(std::string& error) {
    if (!meshProgram.Build(glshaders::MESH_VERTEX, glshaders::MESH_FRAGMENT, es, error)) {
        return false;
    }
    if (!skyProgram.Build(glshaders::SKY_VERTEX, glshaders::SKY_FRAGMENT, es, error)) {
        return false;
    }
    if (!screen.Init(es, error)) return false;
    meshUniforms = {meshProgram.Uniform("uViewProjection"),
                    meshProgram.Uniform("uToSun"),
                    meshProgram.Uniform("uSunColor"),
                    meshProgram.Uniform("uAmbient"),
                    meshProgram.Uniform("uLit"),
                    meshProgram.Uniform("uEye"),
                    meshProgram.Uniform("uFogColor"),
                    meshProgram.Uniform("uFog")};
    glGenBuffers(1, &instanceBuffer);
    // Core profiles draw nothing without a vertex array bound, even one with no buffers.
    glGenVertexArrays(1, &emptyVao);
    ui = std::make_unique<GlUiPass>();
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    if (context.expired()) {
        meshProgram.Abandon();
        skyProgram.Abandon();
        screen.Abandon();
        target.Abandon();
        meshes.Abandon();
        if (ui) ui->Abandon();
        return;
    }
    ui.reset();
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
}

void GlRenderBackend::Render(Engine& engine) {
    stats = {};
    if (context.expired()) {
        if (!warnedNoContext) Log::Warning("render backend outlived its window: not drawing");
        warnedNoContext = true;
        return;
    }
    Vec2 size = window->DrawableSize();
    int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    if (width <= 0 || height <= 0) return;  // minimised
    engine.screen.width = width;
    engine.screen.height = height;
    float aspect = static_cast<float>(width) / static_cast<float>(height);

    const Renderer* renderer = engine.Find<Renderer>();
    const RenderSettings& settings = engine.Get<RenderSettings>();
    target.Begin(width, height, settings.antiAliasing, es);
    stats.samples = target.Samples();
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    const Camera* camera = Camera::Main(engine);
    Color clear = camera ? camera->background : Color{0, 0, 0, 1};
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        if (renderer) {
            CollectScene(*renderer, *camera, aspect);
            CollectParticles(*renderer);
            UploadInstances();
            UseMeshProgram(*camera, settings, aspect);
            DrawOpaque();
        }
        // After the opaque meshes, so it only fills what they left uncovered.
        if (settings.sky) DrawSky(settings, *camera, aspect);
        if (renderer) DrawBlended();
        glBindVertexArray(0);
        glFrontFace(GL_CCW);
    }

    screen.Begin(width, height);
    ui->Draw(engine, screen);
    if (overlay) overlay(screen, engine);
    screen.End();
    stats.drawCalls += screen.DrawCalls();
    target.Resolve();

    if (++framesDrawn % SWEEP_INTERVAL == 0) meshes.Sweep();
}

void GlRenderBackend::DrawSky(const RenderSettings& settings, const Camera& camera, float aspect) {
    const Material& sky = *settings.sky;
    Color top = sky.HasColor(Material::COLOR) ? sky.GetColor(Material::COLOR) : sky.DrawColor();
    Color horizon = sky.HasColor(RenderSettings::HORIZON_COLOR)
                        ? sky.GetColor(RenderSettings::HORIZON_COLOR)
                        : top;
    const Transform& eye = camera.Xform();
    const float tanY = std::tan(camera.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    const Vec3 forward = eye.Forward(), up = eye.Up() * tanY, right = eye.Right() * (tanY * aspect);
    // A camera looking down past its top edge sees no sky above the horizon; keep the divide
    // finite there.
    const float topSine = std::max((forward + up).Normalized().y, 0.02f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    skyProgram.Use();
    glUniform4f(skyProgram.Uniform("uTop"), top.r, top.g, top.b, 1);
    glUniform4f(skyProgram.Uniform("uHorizon"), horizon.r, horizon.g, horizon.b, 1);
    glUniform3f(skyProgram.Uniform("uForward"), forward.x, forward.y, forward.z);
    glUniform3f(skyProgram.Uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(skyProgram.Uniform("uUp"), up.x, up.y, up.z);
    glUniform1f(skyProgram.Uniform("uTopSine"), topSine);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlRenderBackend::CollectScene(const Renderer& renderer, const Camera& camera, float aspect) {
    instances.clear();
    opaqueDraws.clear();
    blendedDraws.clear();
    blended.clear();
    groups.clear();
    groupOf[0].clear();
    groupOf[1].clear();

    const Vec3 eye = camera.Xform().Position();
    const Vec3 forward = camera.Xform().Forward();
    const Frustum frustum(camera.ProjectionMatrix(aspect) * camera.ViewMatrix());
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
        if (frustum.SphereOutside(centre, local.Extents().Length() * MaxAxisScale(model))) {
            ++stats.culled;
            continue;
        }
        bool mirrored = model.Determinant3x3() < 0;
        if (transparent) {
            blended.push_back(
                {(centre - eye).Dot(forward), &r->mesh, mirrored, GlInstance::Make(model, color)});
            continue;
        }
        auto [it, added] = groupOf[mirrored].try_emplace(r->mesh.get(), groups.size());
        if (added) groups.push_back({&r->mesh, mirrored, {}});
        groups[it->second].items.push_back(GlInstance::Make(model, color));
    }

    for (const Group& g : groups) {
        opaqueDraws.push_back({g.mesh, g.mirrored, instances.size(), g.items.size()});
        instances.insert(instances.end(), g.items.begin(), g.items.end());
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

void GlRenderBackend::UploadInstances() {
    stats.instances = static_cast<int>(instances.size());
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(GlInstance)),
                 instances.data(), GL_STREAM_DRAW);
}

void GlRenderBackend::UseMeshProgram(const Camera& camera, const RenderSettings& settings,
                                     float aspect) {
    Mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    Vec3 toSun = (-settings.sunDirection).Normalized();
    Vec3 eye = camera.Xform().Position();
    const RenderSettings::Fog& fog = settings.fog;
    const bool fogged = fog.end > fog.start;
    meshProgram.Use();
    glUniformMatrix4fv(meshUniforms.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform3f(meshUniforms.toSun, toSun.x, toSun.y, toSun.z);
    glUniform3f(meshUniforms.sunColor, settings.sunColor.r, settings.sunColor.g,
                settings.sunColor.b);
    glUniform3f(meshUniforms.ambient, settings.ambient.r, settings.ambient.g, settings.ambient.b);
    glUniform3f(meshUniforms.eye, eye.x, eye.y, eye.z);
    glUniform3f(meshUniforms.fogColor, fog.color.r, fog.color.g, fog.color.b);
    glUniform2f(meshUniforms.fog, fogged ? fog.start : 0, fogged ? 1 / (fog.end - fog.start) : 0);
}

void GlRenderBackend::DrawOpaque() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    Submit(opaqueDraws, 1);
}

void GlRenderBackend::DrawBlended() {
    if (blendedDraws.empty() && particleDraws.empty()) return;
    meshProgram.Use();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Depth first, so a faded character made of several parts shows only its nearest
    // surface rather than its far side through its near side.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    Submit(blendedDraws, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    Submit(blendedDraws, 1);
    glDepthFunc(GL_LESS);
    Submit(particleDraws, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::Submit(const std::vector<Draw>& draws, float lit) {
    glUniform1f(meshUniforms.lit, lit);
    for (const Draw& d : draws) {
        const GlMeshCache::Entry* entry = meshes.Get(*d.mesh);
        if (!entry || d.count == 0) continue;
        glBindVertexArray(entry->vao);
        GlInstance::EnableAttributes(instanceBuffer, d.first);
        // A mirroring transform turns every triangle's winding round.
        glFrontFace(d.mirrored ? GL_CW : GL_CCW);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(entry->indexCount),
                                GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(d.count));
        ++stats.drawCalls;
    }
}

}  // namespace engine
