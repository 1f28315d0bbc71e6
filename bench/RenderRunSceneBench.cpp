// The real run scene drawn offscreen at 540x960 on the software rasteriser, one game frame
// and one picture per iteration: with the full look, with multisampling in place of the edge
// filter, and with parts of the look turned off to show what each costs.
#include "GlBenchSupport.h"
#include "engine/render/RenderSettings.h"

namespace {

enum Look { FULL, MULTISAMPLED, NO_ANTI_ALIASING, NO_SHADOWS, PLAIN };

void BM_RenderRunSceneFrame(benchmark::State& state) {
    benchsupport::DrawnRunScene scene = benchsupport::OpenRunScene(state, "run scene bench", 9);
    if (!scene) return;
    auto& settings = scene.engine->Get<engine::RenderSettings>();
    const auto look = static_cast<Look>(state.range(0));
    using AntiAliasing = engine::RenderSettings::AntiAliasing;
    if (look == MULTISAMPLED) settings.antiAliasing = AntiAliasing::Multisample;
    if (look == NO_ANTI_ALIASING || look == PLAIN) settings.antiAliasing = AntiAliasing::Off;
    if (look == NO_SHADOWS || look == PLAIN) settings.shadowDistance = 0;
    if (look == PLAIN) settings.fog = {};
    for (int i = 0; i < 144 * 5; ++i) scene.engine->Frame(engine::TimeState::DEFAULT_STEP);
    for (auto _ : state) scene.Frame();
    benchsupport::ReportFrames(state, *scene.backend);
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
