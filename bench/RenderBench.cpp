// Whole frames of a run-sized scene drawn by the GL backend offscreen at 540x960.
#include <memory>

#include "GlBenchSupport.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/Window.h"

namespace {

// Fills 100 rows of 10 lanes, so the track runs from z 0 to z 198.
constexpr int CUBES = 1000;

/// A track of cubes running away from a camera behind and above it, as in a run.
void BuildTrack(engine::Engine& engine) {
    engine::GameObject* eye = engine.CreateObject("Camera");
    eye->SetTag(engine::Camera::MAIN_TAG);
    eye->transform.SetPosition({0, 4, -6});
    eye->transform.SetEuler({15, 0, 0});
    eye->Add<engine::Camera>();
    const engine::Color colors[] = {
        {0.8f, 0.3f, 0.2f, 1}, {0.3f, 0.7f, 0.3f, 1}, {0.3f, 0.4f, 0.8f, 1}, {0.9f, 0.8f, 0.3f, 1}};
    std::shared_ptr<engine::Material> materials[4];
    // The four materials are made once and shared, 250 cubes to each, rather than one material per
    // cube.
    for (int i = 0; i < 4; ++i) materials[i] = engine::Material::Make("M", colors[i]);
    for (int i = 0; i < CUBES; ++i) {
        // Cube 37 falls in row 3, lane 7: x is 2.5, y is (21 + 7) % 3 - 1 = 0, z is 6 and its yaw
        // is 481 % 90 = 31 degrees.
        int row = i / 10, lane = i % 10;
        engine::GameObject* go = engine::CreateCube(engine, "Block", nullptr, materials[i % 4]);
        go->transform.SetPosition({static_cast<float>(lane) - 4.5f,
                                   static_cast<float>((row * 7 + lane) % 3) - 1.0f,
                                   static_cast<float>(row) * 2.0f});
        go->transform.SetEuler({0, static_cast<float>(i * 13 % 90), 0});
    }
}

void BM_RenderTrackOf1000Cubes(benchmark::State& state) {
    auto window = benchsupport::OpenBenchWindow(state, "render bench");
    if (!window) return;
    engine::Engine engine;
    auto backend = engine::GlRenderBackend::Create(*window);
    if (!backend) {
        state.SkipWithError("shaders failed");
        return;
    }
    // Taken before the move below, which leaves the unique_ptr empty; the report at the end still
    // needs the backend.
    engine::GlRenderBackend* gl = backend.get();
    engine.Get<engine::Renderer>().SetBackend(std::move(backend));
    BuildTrack(engine);
    // One frame runs outside the timed loop, so first-frame work is not measured.
    engine.Frame(engine::TimeState::DEFAULT_STEP);
    for (auto _ : state) {
        engine.Frame(engine::TimeState::DEFAULT_STEP);
        benchsupport::FinishPicture(*window);
    }
    benchsupport::ReportFrames(state, *gl);
    // The report reads through the raw pointer, so it has to come before the renderer lets go of
    // the backend. The window, declared first, outlives both.
    engine.Get<engine::Renderer>().SetBackend(nullptr);
}
// Real time counts waiting and work on other threads, which the CPU time of the calling thread
// would leave out.
BENCHMARK(BM_RenderTrackOf1000Cubes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
