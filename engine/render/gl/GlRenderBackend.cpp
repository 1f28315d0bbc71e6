#include "engine/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <optional>
#include <utility>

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

// The context token is held weakly: Render and the destructor check whether it has expired before
// they make GL calls.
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
    if (!meshProgram.Build(es, error)) return false;
    const std::string sky = std::string(glshaders::BACKDROP) + glshaders::SKY_FRAGMENT;
    if (!skyProgram.Build(glshaders::FULL_SCREEN_VERTEX, sky, es, error)) return false;
    skyUniforms = GlBackdrop::Uniforms::Of(skyProgram);
    if (!screen.Init(es, error)) return false;
    if (!target.Init(es, error)) return false;
    for (GlShadowMap& map : shadowMaps) {
        if (!map.Init(es, error)) return false;
    }
    glGenBuffers(1, &instanceBuffer);
    // Core profiles draw nothing without a vertex array bound, even one with no buffers.
    glGenVertexArrays(1, &emptyVao);
    ui = std::make_unique<GlUiPass>();
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    // The GL objects went with their context, so the parts forget their handles before member
    // destructors would try to delete them.
    if (context.expired()) {
        meshProgram.Abandon();
        skyProgram.Abandon();
        screen.Abandon();
        target.Abandon();
        for (GlShadowMap& map : shadowMaps) map.Abandon();
        meshes.Abandon();
        if (ui) ui->Abandon();
        return;
    }
    ui.reset();
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
}

long long GlRenderBackend::PictureUploads() const {
    return ui ? ui->Pictures().Uploads() : 0;
}

void GlRenderBackend::Render(Engine& engine) {
    // Cleared before the early returns, so a frame that isn't drawn reports zeros instead of the
    // last frame's counts.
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
    std::optional<DrawnShadow> sampled;
    if (camera && renderer) {
        // A setting of 0 becomes 16, and the fit and the map both use this one clamped size.
        const int mapSize = std::clamp(settings.shadowMapSize, 16, 4096);
        if (settings.shadowDistance > 0) {
            shadow = ShadowFit::Around(*camera, aspect, settings.sunDirection,
                                       settings.shadowDistance, mapSize);
        }
        CollectScene(*renderer, *camera, aspect, static_cast<float>(height),
                     shadow ? &*shadow : nullptr, mapSize);
        CollectParticles(*renderer);
        UploadInstances();
        sampled = UpdateShadow(shadow, mapSize, settings);
    } else {
        // No map is drawn this frame, so the old one must not be sampled once a camera returns.
        lastShadow.reset();
    }

    target.Begin(width, height, settings.antiAliasing, settings.samples, es);
    stats.antiAliasing = target.Active();
    stats.samples = target.Samples();
    glViewport(0, 0, width, height);
    // glClear respects the depth mask, so depth writes have to be on for the clear below.
    glDepthMask(GL_TRUE);
    const Color background = camera ? camera->background : Color{0, 0, 0, 1};
    const GlBackdrop backdrop = camera && settings.sky
                                    ? GlBackdrop::Sky(*settings.sky, *camera, aspect)
                                    : GlBackdrop::Flat(background);
    // The edge filter lays the scene over the backdrop itself, so it starts from nothing.
    const bool filtered = target.Active() == RenderSettings::AntiAliasing::EdgeFilter;
    if (filtered) {
        glClearColor(0, 0, 0, 0);
    } else {
        glClearColor(background.r, background.g, background.b, 1);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        if (renderer) {
            UseMeshProgram(*camera, settings, aspect, sampled ? &*sampled : nullptr);
            DrawOpaque();
        }
        // After the opaque meshes, so it only fills what they left uncovered.
        if (settings.sky && !filtered) DrawSky(backdrop);
        if (renderer) DrawBlended();
        // Unbinding keeps later buffer calls from altering a cached mesh's vertex array, and the
        // winding is reset because the last draw may have been mirrored.
        glBindVertexArray(0);
        glFrontFace(GL_CCW);
    }

    // The UI goes on top of the smoothed scene at one sample per pixel: its shapes have soft
    // edges of their own, and the edge filter would blur its text.
    target.Resolve(backdrop);
    screen.Begin(width, height);
    ui->Draw(engine, screen);
    if (overlay) overlay(screen, engine);
    screen.End();
    stats.drawCalls += screen.DrawCalls();

    // Frames skipped above don't count; at 60 drawn frames a second this sweeps every 10 seconds.
    if (++framesDrawn % SWEEP_INTERVAL == 0) meshes.Sweep();
}

void GlRenderBackend::DrawSky(const GlBackdrop& backdrop) {
    glEnable(GL_DEPTH_TEST);
    // Lets through fragments at exactly the cleared depth, which GL_LESS would reject, while
    // nearer meshes still hide the sky.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    skyProgram.Use();
    skyUniforms.Set(backdrop);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlRenderBackend::UploadInstances() {
    // Caster records share the buffer but aren't counted as scene instances: 12 records with 4
    // casters report 8.
    stats.instances = static_cast<int>(instances.size()) - stats.shadowCasters;
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(GlInstance)),
                 instances.data(), GL_STREAM_DRAW);
}

void GlRenderBackend::UseMeshProgram(const Camera& camera, const RenderSettings& settings,
                                     float aspect, const DrawnShadow* shadow) {
    GlMeshProgram::Frame frame;
    frame.viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    frame.eye = camera.Xform().Position();
    frame.viewForward = camera.Xform().Forward();
    frame.toSun = (-settings.sunDirection).Normalized();
    frame.sunColor = settings.sunColor;
    frame.ambient = settings.ambient;
    const RenderSettings::Fog& fog = settings.fog;
    frame.fogColor = fog.color;
    frame.fogStart = fog.start;
    frame.fogLength = std::max(fog.end - fog.start, 0.0f);
    Mat4 shadowMatrix;
    if (shadow) {
        // The map sits on unit 1; unit 0 is the UI's.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow->map->Texture());
        glActiveTexture(GL_TEXTURE0);
        // Clip space to texture space: x, y and depth from -1..1 to 0..1.
        shadowMatrix = Mat4::Translation({0.5f, 0.5f, 0.5f}) * Mat4::Scale({0.5f, 0.5f, 0.5f}) *
                       shadow->fit.viewProjection;
        frame.shadowMatrix = &shadowMatrix;
        const float texels = static_cast<float>(shadow->map->Size());
        frame.shadowOffset = 2 * (2 * shadow->fit.radius / texels);  // two texels
        // The shader's taps sit this far either side of the point: half a texel, so they are
        // a texel apart and their bilinear footprints tile a smooth 3 x 3 texel tent. A whole
        // texel leaves a hole in the middle of the filter that shows as stripes along edges.
        frame.shadowTexel = 0.5f / texels;
        frame.shadowFadeLength = settings.shadowDistance * SHADOW_FADE_SHARE;
        frame.shadowFadeStart = settings.shadowDistance - frame.shadowFadeLength;
    }
    meshProgram.Begin(frame, 1);
}

void GlRenderBackend::DrawOpaque() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    Submit(opaqueDraws, 1);
    meshProgram.Use(true);
    Submit(receiverDraws, 1);
    meshProgram.Use(false);
}

void GlRenderBackend::DrawBlended() {
    if (blendedDraws.empty() && particleDraws.empty()) return;
    // DrawSky may have made its own program current since the opaque pass.
    meshProgram.Use(false);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Depth first, so a faded character made of several parts shows only its nearest
    // surface rather than its far side through its near side.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    Submit(blendedDraws, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The second pass repeats the same geometry, so the nearest surface arrives at the depth
    // already stored, and GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    // Alpha accumulates as coverage: 0.5 over an empty pixel gives 0.5, and another 0.5 on top
    // gives 0.75. The edge filter's target starts at zero alpha, so this records how much backdrop
    // still shows through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    Submit(blendedDraws, 1);
    // Particles test depth without writing it, so nearer surfaces hide them but they don't hide
    // one another.
    glDepthFunc(GL_LESS);
    Submit(particleDraws, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws this frame's map but normally returns the one from the frame before, together with the fit
// it was drawn with. The two maps alternate: frame 1 draws and samples map 0, frame 2 draws map 1
// and samples 0, frame 3 draws 0 and samples 1. With no fit or no casters the history is dropped,
// so shadows resume later with a fresh map.
std::optional<GlRenderBackend::DrawnShadow> GlRenderBackend::UpdateShadow(
    const std::optional<ShadowFit>& fit, int size, const RenderSettings& settings) {
    if (!fit || casterDraws.empty()) {
        lastShadow.reset();
        return std::nullopt;
    }
    // Never the one the frame before drew: this frame samples that.
    GlShadowMap& into =
        lastShadow && lastShadow->map == &shadowMaps[0] ? shadowMaps[1] : shadowMaps[0];
    DrawShadowMap(into, *fit, size);
    const DrawnShadow drawn{*fit, &into, settings.EnvironmentRefreshCount()};
    // The first frame, and the first after a scene load or a change of look, waits for its
    // own map rather than shading with one of things no longer there.
    const std::optional<DrawnShadow> previous = std::exchange(lastShadow, drawn);
    if (!previous || previous->environment != drawn.environment) return drawn;
    return previous;
}

void GlRenderBackend::DrawShadowMap(GlShadowMap& into, const ShadowFit& fit, int size) {
    into.Begin(size, fit.viewProjection);
    // SubmitDraws adds to the scene's counters, so they are saved, the difference is booked as
    // shadow work, and they are put back.
    const int sceneDraws = stats.drawCalls, sceneTriangles = stats.triangles;
    // Bypasses Submit, whose SetLit is for the mesh program; that is set up only later in the
    // frame.
    SubmitDraws(casterDraws);
    stats.shadowDrawCalls = stats.drawCalls - sceneDraws;
    stats.shadowTriangles = stats.triangles - sceneTriangles;
    stats.drawCalls = sceneDraws;
    stats.triangles = sceneTriangles;
    into.End();
}

void GlRenderBackend::Submit(const std::vector<Draw>& draws, float lit) {
    meshProgram.SetLit(lit);
    SubmitDraws(draws);
}

void GlRenderBackend::SubmitDraws(const std::vector<Draw>& draws) {
    for (const Draw& d : draws) {
        // This may upload the mesh and so rebind the array buffer; EnableAttributes binds the
        // instance buffer again.
        const GlMeshCache::Entry* entry = meshes.Get(*d.mesh);
        if (!entry || d.count == 0) continue;
        glBindVertexArray(entry->vao);
        // The instance offsets live in the mesh's vertex array, which draws of the same mesh
        // share, so they are set anew for each range.
        GlInstance::EnableAttributes(instanceBuffer, d.first);
        // A mirroring transform turns every triangle's winding round.
        glFrontFace(d.mirrored ? GL_CW : GL_CCW);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(entry->indexCount),
                                GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(d.count));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(entry->indexCount / 3 * d.count);
    }
}

}  // namespace engine
