// The real run scene drawn offscreen at 540x960 on the software rasteriser, one game frame
// and one picture per iteration.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "RunSceneSetup.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/Window.h"

namespace {

void BM_RenderRunSceneFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = engine::Window::Open(540, 960, "run scene bench", true);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    {
        auto e = benchsupport::MakeRunScene(9);
        auto backend = engine::GlRenderBackend::Create(*window);
        if (!backend) {
            state.SkipWithError("shaders failed");
            return;
        }
        for (int i = 0; i < 144 * 5; ++i) e->Frame(engine::TimeState::DEFAULT_STEP);
        for (auto _ : state) {
            e->Frame(engine::TimeState::DEFAULT_STEP);
            backend->Render(*e);
            glFinish();  // the frame counts once the rasteriser is done with it
            window->Swap();
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["drawCalls"] = backend->LastFrame().drawCalls;
        state.counters["instances"] = backend->LastFrame().instances;
    }
}
BENCHMARK(BM_RenderRunSceneFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
