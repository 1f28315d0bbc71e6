// The real run scene drawn offscreen at 540x960 on the software rasteriser, one game frame
// and one picture per iteration.
#include "GlBenchSupport.h"
#include "RunSceneSetup.h"

namespace {

void BM_RenderRunSceneFrame(benchmark::State& state) {
    auto window = benchsupport::OpenBenchWindow(state, "run scene bench");
    if (!window) return;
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
            benchsupport::FinishPicture(*window);
        }
        benchsupport::ReportFrames(state, *backend);
    }
}
BENCHMARK(BM_RenderRunSceneFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
