// What the drawing benchmarks share: an offscreen 540x960 window and the frame counters.
#pragma once

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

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
