// What the drawing benchmarks share: an offscreen 540x960 window and the frame counters.
#pragma once

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "RunSceneSetup.h"
#include "engine/core/Time.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/Window.h"

namespace benchsupport {

/// The window and its backend, or nullptr (with the benchmark marked skipped).
inline std::unique_ptr<engine::Window> OpenBenchWindow(benchmark::State& state, const char* title) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = engine::Window::Open(540, 960, title, true);
    if (!window) state.SkipWithError("no GL context");
    return window;
}

/// A picture counts once the rasteriser is done with it.
inline void FinishPicture(engine::Window& window) {
    glFinish();
    window.Swap();
}

/// The run scene (see MakeRunScene) drawn by a GL backend on an offscreen window; false when
/// either could not be had (the benchmark is then marked skipped). Members go in reverse
/// order: the backend before the engine and the window.
struct DrawnRunScene {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::GlRenderBackend> backend;

    explicit operator bool() const { return backend != nullptr; }
    /// One game frame and its finished picture.
    void Frame() {
        engine->Frame(engine::TimeState::DEFAULT_STEP);
        backend->Render(*engine);
        FinishPicture(*window);
    }
};

inline DrawnRunScene OpenRunScene(benchmark::State& state, const char* title, std::uint64_t seed) {
    DrawnRunScene scene;
    scene.window = OpenBenchWindow(state, title);
    if (!scene.window) return scene;
    scene.engine = MakeRunScene(seed);
    scene.backend = engine::GlRenderBackend::Create(*scene.window);
    if (!scene.backend) state.SkipWithError("shaders failed");
    return scene;
}

inline void ReportFrames(benchmark::State& state, const engine::GlRenderBackend& backend) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = backend.LastFrame().drawCalls;
    state.counters["instances"] = backend.LastFrame().instances;
    state.counters["shadowDraws"] = backend.LastFrame().shadowDrawCalls;
    state.counters["triangles"] = backend.LastFrame().triangles;
    state.counters["shadowTriangles"] = backend.LastFrame().shadowTriangles;
}

}  // namespace benchsupport
