// The real run scene drawn offscreen at 540x960 on the software rasteriser, one game frame
// and one picture per iteration: with the full look, with multisampling in place of the edge
// filter, and with parts of the look turned off to show what each costs.
#include "GlBenchSupport.h"
#include "RunSceneSetup.h"
#include "engine/render/RenderSettings.h"

namespace {

enum Look { FULL, MULTISAMPLED, NO_ANTI_ALIASING, NO_SHADOWS, PLAIN };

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
        auto& settings = e->Get<engine::RenderSettings>();
        const auto look = static_cast<Look>(state.range(0));
        using AntiAliasing = engine::RenderSettings::AntiAliasing;
        if (look == MULTISAMPLED) settings.antiAliasing = AntiAliasing::Multisample;
        if (look == NO_ANTI_ALIASING || look == PLAIN) settings.antiAliasing = AntiAliasing::Off;
        if (look == NO_SHADOWS || look == PLAIN) settings.shadowDistance = 0;
        if (look == PLAIN) settings.fog = {};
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
    ->ArgName("look")
    ->Arg(FULL)
    ->Arg(MULTISAMPLED)
    ->Arg(NO_ANTI_ALIASING)
    ->Arg(NO_SHADOWS)
    ->Arg(PLAIN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
