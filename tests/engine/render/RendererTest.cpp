/*
 * Checks the renderer's side of a frame: when it calls its backend, which mesh renderers it
 * offers, and how the render settings behave across scene loads. A counting backend stands in for
 * real drawing and records what it sees during the call. Enabling and activating show in the
 * offered list at once, while destroyed objects and a queued scene load are checked after a
 * further frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "support/SceneTestContext.h"

using engine::GameObject;
using engine::MeshRenderer;
using engine::Renderer;

namespace {

/// Counts frames and remembers how many renderers each frame offered.
class CountingBackend : public engine::RenderBackend {
public:
    // Inside the parentheses the parameter hides the member, so the reference binds to the
    // caller's counter. That counter must outlive the backend, because the destructor writes to
    // it.
    explicit CountingBackend(int& destroyed) : destroyed(destroyed) {}
    ~CountingBackend() override { ++destroyed; }
    void Render(engine::Engine& engine) override {
        ++frames;
        lastFrame = engine.time.frame;
        offered = engine.Get<Renderer>().MeshRenderers().size();
    }
    int frames = 0;
    long long lastFrame = 0;
    size_t offered = 0;
    int& destroyed;
};

class RendererTest : public testsupport::SceneTestContext {};

TEST_F(RendererTest, RunsTheBackendOncePerFrameOnlyWhileOneIsAttached) {
    Renderer& renderer = E().Get<Renderer>();
    Step(2);
    EXPECT_EQ(renderer.FramesRendered(), 0);

    int destroyed = 0;
    auto owned = std::make_unique<CountingBackend>(destroyed);
    // Ownership moves to the renderer on the next line, so this raw pointer is good only until the
    // backend is replaced below.
    CountingBackend* backend = owned.get();
    renderer.SetBackend(std::move(owned));
    engine::CreateCube(E(), "Box");
    Step(3);
    EXPECT_EQ(backend->frames, 3);
    // The frame number seen inside Render still equals the engine's after the step, so it does not
    // advance between drawing and the end of the step.
    EXPECT_EQ(backend->lastFrame, E().time.frame);
    EXPECT_EQ(backend->offered, 1u);
    EXPECT_EQ(renderer.FramesRendered(), 3);

    // Detaching destroys the backend immediately, while the local counter still exists.
    renderer.SetBackend(nullptr);
    EXPECT_EQ(destroyed, 1);
    Step();
    EXPECT_EQ(renderer.FramesRendered(), 3);
}

// The list is compared with its order. A renderer that leaves and comes back joins at the end,
// which turns {a, b} into {b, a} below.
TEST_F(RendererTest, OffersExactlyTheEnabledRenderersOfActiveObjects) {
    Renderer& renderer = E().Get<Renderer>();
    GameObject* parent = E().CreateObject("Parent");
    auto* a = engine::CreateCube(E(), "A", &parent->transform)->Get<MeshRenderer>();
    auto* b = engine::CreateCube(E(), "B")->Get<MeshRenderer>();
    GameObject* tmpl = E().assets.CreateTemplate("T");
    engine::CreateCube(E(), "InTemplate", &tmpl->transform);
    using List = std::vector<MeshRenderer*>;
    // The cube under the template is left out; a copy of it enters the list once instantiated.
    EXPECT_EQ(renderer.MeshRenderers(), (List{a, b}));

    a->SetEnabled(false);
    EXPECT_EQ(renderer.MeshRenderers(), (List{b}));
    a->SetEnabled(true);
    parent->SetActive(false);
    EXPECT_EQ(renderer.MeshRenderers(), (List{b}));
    parent->SetActive(true);
    EXPECT_EQ(renderer.MeshRenderers(), (List{b, a}));

    auto* copy = E().Instantiate(*tmpl)->GetInChildren<MeshRenderer>();
    EXPECT_EQ(renderer.MeshRenderers(), (List{b, a, copy}));

    E().Destroy(&b->Owner());
    // A hangs under this parent and goes with it, so the copy alone remains.
    E().Destroy(parent);
    Step();
    EXPECT_EQ(renderer.MeshRenderers(), (List{copy}));
}

TEST_F(RendererTest, RefreshEnvironmentIsCounted) {
    auto& settings = E().Get<engine::RenderSettings>();
    EXPECT_EQ(settings.EnvironmentRefreshCount(), 0);
    settings.RefreshEnvironment();
    settings.RefreshEnvironment();
    EXPECT_EQ(settings.EnvironmentRefreshCount(), 2);
}

}  // namespace

TEST_F(RendererTest, EverySceneLoadStartsFromTheDefaultLook) {
    // The reference is kept across the loads below, so the settings object must be reset in place
    // and not replaced.
    auto& settings = E().Get<engine::RenderSettings>();
    const engine::Color ambient = settings.ambient;
    const engine::Vec3 sun = settings.sunDirection;
    const engine::Color sunColor = settings.sunColor;
    E().RegisterScene(0, "Plain", [](engine::Engine& e) { e.CreateObject("Ground"); });
    E().RegisterScene(1, "Dusk", [](engine::Engine& e) {
        auto& look = e.Get<engine::RenderSettings>();
        look.sky = engine::Material::Make("Dusk", {0.8f, 0.4f, 0.2f, 1});
        look.ambient = {0.1f, 0.1f, 0.2f, 1};
        look.sunDirection = {0, -1, 0};
        look.sunColor = {1, 0.5f, 0.3f, 1};
        look.fog = {{0.8f, 0.4f, 0.2f, 1}, 20, 80};
    });
    E().LoadSceneNow(1);
    ASSERT_NE(settings.sky, nullptr);
    // Read after Dusk has loaded, so that only a refresh caused by leaving it can raise the count.
    const int refreshes = settings.EnvironmentRefreshCount();

    E().LoadScene(0);  // queued: runs at the end of the frame
    Step();
    EXPECT_EQ(settings.sky, nullptr);
    EXPECT_EQ(settings.ambient, ambient);
    EXPECT_EQ(settings.sunDirection, sun);
    EXPECT_EQ(settings.sunColor, sunColor);
    EXPECT_LE(settings.fog.end, settings.fog.start) << "no fog left from the last scene";
    EXPECT_GT(settings.EnvironmentRefreshCount(), refreshes) << "a caching renderer re-reads";

    // The reset has to come before the scene's own setup runs; in the other order it would wipe
    // this look.
    E().LoadSceneNow(1);  // a scene's own look still applies
    EXPECT_NE(settings.sky, nullptr);
    EXPECT_EQ(settings.sunColor, (engine::Color{1, 0.5f, 0.3f, 1}));
}
