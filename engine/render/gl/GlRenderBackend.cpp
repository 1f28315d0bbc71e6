#include "engine/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Mat4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/GlUiPass.h"
#include "engine/render/gl/Window.h"

namespace engine {

namespace {
// Unused GPU copies of meshes are freed this often (in frames).
constexpr long long SWEEP_INTERVAL = 600;

// Shadows fade out over the last part of their distance rather than stopping at an edge.
constexpr float SHADOW_FADE_SHARE = 0.25f;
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
    if (!shadowMap.Init(es, error)) return false;
    meshUniforms = {meshProgram.Uniform("uViewProjection"),
                    meshProgram.Uniform("uToSun"),
                    meshProgram.Uniform("uSunColor"),
                    meshProgram.Uniform("uAmbient"),
                    meshProgram.Uniform("uLit"),
                    meshProgram.Uniform("uEye"),
                    meshProgram.Uniform("uFogColor"),
                    meshProgram.Uniform("uFog"),
                    meshProgram.Uniform("uShadowMatrix"),
                    meshProgram.Uniform("uShadowOffset"),
                    meshProgram.Uniform("uShadowMap"),
                    meshProgram.Uniform("uShadowTexel"),
                    meshProgram.Uniform("uShadowFade")};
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
        shadowMap.Abandon();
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
    const Camera* camera = Camera::Main(engine);
    glDisable(GL_BLEND);
    std::optional<ShadowFit> shadow;
    if (camera && renderer) {
        const int mapSize = std::clamp(settings.shadowMapSize, 16, 4096);
        if (settings.shadowDistance > 0) {
            shadow = ShadowFit::Around(*camera, aspect, settings.sunDirection,
                                       settings.shadowDistance, mapSize);
        }
        CollectScene(*renderer, *camera, aspect, shadow ? &*shadow : nullptr);
        CollectParticles(*renderer);
        UploadInstances();
        if (shadow) DrawShadowMap(*shadow, mapSize);
    }

    target.Begin(width, height, settings.antiAliasing, es);
    stats.samples = target.Samples();
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    Color clear = camera ? camera->background : Color{0, 0, 0, 1};
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        if (renderer) {
            UseMeshProgram(*camera, settings, aspect);
            UseShadow(shadow ? &*shadow : nullptr, settings);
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

void GlRenderBackend::UploadInstances() {
    stats.instances = static_cast<int>(instances.size()) - stats.shadowCasters;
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

void GlRenderBackend::DrawShadowMap(const ShadowFit& fit, int size) {
    if (casterDraws.empty()) return;
    shadowMap.Begin(size, fit.viewProjection);
    const int sceneDraws = stats.drawCalls;
    SubmitDraws(casterDraws);
    stats.shadowDrawCalls = stats.drawCalls - sceneDraws;
    stats.drawCalls = sceneDraws;
    shadowMap.End();
}

void GlRenderBackend::UseShadow(const ShadowFit* fit, const RenderSettings& settings) {
    // The map always sits on unit 1; unit 0 is the UI's.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap.Texture());
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(meshUniforms.shadowMap, 1);
    if (!fit || casterDraws.empty()) {
        glUniform1f(meshUniforms.shadowTexel, 0);
        return;
    }
    // Clip space to texture space: x, y and depth from -1..1 to 0..1.
    Mat4 toTexture = Mat4::Translation({0.5f, 0.5f, 0.5f}) * Mat4::Scale({0.5f, 0.5f, 0.5f});
    Mat4 matrix = toTexture * fit->viewProjection;
    const float texelWorld = 2 * fit->radius / static_cast<float>(shadowMap.Size());
    const float fadeLength = settings.shadowDistance * SHADOW_FADE_SHARE;
    glUniformMatrix4fv(meshUniforms.shadowMatrix, 1, GL_FALSE, matrix.m);
    glUniform1f(meshUniforms.shadowOffset, 1.5f * texelWorld);
    glUniform1f(meshUniforms.shadowTexel, 1.0f / static_cast<float>(shadowMap.Size()));
    glUniform2f(meshUniforms.shadowFade, settings.shadowDistance - fadeLength, 1 / fadeLength);
}

void GlRenderBackend::Submit(const std::vector<Draw>& draws, float lit) {
    glUniform1f(meshUniforms.lit, lit);
    SubmitDraws(draws);
}

void GlRenderBackend::SubmitDraws(const std::vector<Draw>& draws) {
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
