/// Draws the loaded scenes with OpenGL (3.3 core, or ES 3.0 with the same shader bodies):
/// every enabled mesh renderer seen by the main camera, the sky behind them, particles, then
/// the UI.
///
/// Lighting is one directional sun plus ambient from RenderSettings; the sun casts shadows
/// through a depth map fitted around the near part of the view, and distant surfaces fade
/// into the fog. A frame shades with the map the frame before drew (the first frame, and
/// the first after a scene load or RefreshEnvironment, with its own), so shadows of moving
/// things trail them by one frame. A renderer draws with its first draw material's colour
/// ("_BaseColor", else
/// "_Color", else white); opaque ones (and transparent ones at full alpha) go first, grouped
/// by mesh into instanced draws, then faded ones: their depth first, then back to front with
/// blending where they are nearest (still instanced where neighbours share a mesh), so only
/// the nearest faded surface shows; then particles as small unlit cubes. A mesh with coarser
/// stand-ins (Mesh::coarser) draws the one its size in pixels calls for, and its shadow the
/// one its size in shadow-map texels does. Renderers whose bounds lie outside the view are
/// skipped, except as shadow casters whose shadow can reach it. Without a main camera only
/// the UI is drawn, over black.
///
/// The 3D part of a frame is smoothed (RenderSettings::antiAliasing) into the back buffer,
/// and the UI drawn over it, by the end of Render. Each Render also copies the drawable size into
/// engine.screen, so UI layout follows the window. The frame stays in the back buffer: take
/// screenshots after Render and before Window::Swap. Drop the backend before its window; if the
/// window goes first the backend draws and frees nothing (the context took its GPU objects along).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/gl/GlBackdrop.h"
#include "engine/render/gl/GlInstance.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlMeshProgram.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlSceneTarget.h"
#include "engine/render/gl/GlScreenBatch.h"
#include "engine/render/gl/GlShadowMap.h"

namespace engine {

class Camera;
class GlUiPass;
class Mesh;
class Renderer;
class Window;

class GlRenderBackend : public RenderBackend {
public:
    /// What the last Render did, for tests and the benchmark.
    struct FrameStats {
        int drawCalls = 0;
        /// Mesh instances drawn (particles included), after culling.
        int instances = 0;
        int transparent = 0;
        int particles = 0;
        /// Renderers left out because their bounds were outside the view.
        int culled = 0;
        /// How the frame's edges were smoothed, and with how many samples per pixel (0
        /// unless multisampled).
        RenderSettings::AntiAliasing antiAliasing = RenderSettings::AntiAliasing::Off;
        int samples = 0;
        /// Triangles of the mesh draws: both passes of faded meshes and particles included,
        /// the sky and the UI not.
        int triangles = 0;
        /// Mesh instances, draw calls and triangles of the shadow map (not counted in the above).
        int shadowCasters = 0;
        int shadowDrawCalls = 0;
        int shadowTriangles = 0;
    };

    /// Builds the programs on `window`'s context (which must be current). nullptr with an
    /// Error log line when a shader fails to build.
    static std::unique_ptr<GlRenderBackend> Create(Window& window);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    void Render(Engine& engine) override;

    /// Writes the back buffer (the last frame drawn, before Swap) as an RGB PNG. False with
    /// an Error log line when there is no context or the file can't be written.
    bool WriteScreenshotPng(const std::filesystem::path& path) const;

    const FrameStats& LastFrame() const { return stats; }
    /// Raw-image pictures (video frames) uploaded to textures so far.
    long long PictureUploads() const;

    /// Extra screen-space drawing on top of everything (pixels, origin bottom-left), run
    /// inside the batch's Begin/End at the end of each Render.
    std::function<void(GlScreenBatch&, Engine&)> overlay;

private:
    explicit GlRenderBackend(Window& window);
    bool Init(std::string& error);

    /// A shadow map as drawn: where it was fitted and when.
    struct DrawnShadow {
        ShadowFit fit;
        const GlShadowMap* map;
        int environment;  // RenderSettings::EnvironmentRefreshCount when drawn
    };
    struct Draw {
        const std::shared_ptr<Mesh>* mesh;
        bool mirrored;
        size_t first;
        size_t count;
    };
    struct Blended {
        float depth;
        const std::shared_ptr<Mesh>* mesh;
        bool mirrored;
        GlInstance instance;
    };

    void DrawSky(const GlBackdrop& backdrop);
    /// `height` is the target's in pixels, `shadowMapSize` the shadow map's in texels.
    void CollectScene(const Renderer& renderer, const Camera& camera, float aspect, float height,
                      const ShadowFit* shadow, int shadowMapSize);
    void DrawShadowMap(GlShadowMap& into, const ShadowFit& fit, int size);
    /// Draws this frame's map and says which map the frame samples (none: no shadows).
    std::optional<DrawnShadow> UpdateShadow(const std::optional<ShadowFit>& fit, int size,
                                            const RenderSettings& settings);
    void CollectParticles(const Renderer& renderer);
    void UploadInstances();
    void UseMeshProgram(const Camera& camera, const RenderSettings& settings, float aspect,
                        const DrawnShadow* shadow);
    void DrawOpaque();
    void DrawBlended();
    void Submit(const std::vector<Draw>& draws, float lit);
    void SubmitDraws(const std::vector<Draw>& draws);

    Window* window;
    std::weak_ptr<const void> context;
    bool es;
    GlMeshProgram meshProgram;
    GlProgram skyProgram;
    GlBackdrop::Uniforms skyUniforms;
    GlScreenBatch screen;
    GlSceneTarget target;
    // Two maps drawn in turn: a frame samples the one the frame before drew, because the
    // software rasteriser holds up a frame that samples a map drawn in it until the map is
    // finished. Moving things' shadows trail them by that frame.
    GlShadowMap shadowMaps[2];
    std::optional<DrawnShadow> lastShadow;
    std::unique_ptr<GlUiPass> ui;
    GlMeshCache meshes;
    GLuint instanceBuffer = 0;
    GLuint emptyVao = 0;
    FrameStats stats;
    long long framesDrawn = 0;
    bool warnedNoContext = false;

    // Rebuilt every frame; kept as members so their storage is reused.
    std::vector<GlInstance> instances;
    std::vector<Draw> opaqueDraws;
    std::vector<Draw> receiverDraws;  // opaque and receiving shadows
    std::vector<Draw> blendedDraws;
    std::vector<Draw> particleDraws;
    std::vector<Blended> blended;
    struct Item {
        float depth;
        GlInstance instance;
    };
    struct Group {
        const std::shared_ptr<Mesh>* mesh;
        bool mirrored;
        /// Receives shadows: mostly flat land, which hides little, so it is drawn after the rest.
        bool receives;
        std::vector<Item> items;
        float nearest = 0;
    };
    std::vector<Group> groups;
    std::unordered_map<const Mesh*, size_t> groupOf[4];  // by mirrored + 2 * receives
    std::vector<Draw> casterDraws;
    // Kept across frames, item storage and all, since the casters hardly change from one frame
    // to the next: each frame only empties the groups' item lists. A group's mesh pointer is
    // set again when it gets its first item of a frame; an empty group's is stale.
    std::vector<Group> casterGroups;
    std::unordered_map<const Mesh*, size_t> casterOf;
    size_t casterGroupsUsed = 0;  // last frame's groups with items
};

}  // namespace engine
