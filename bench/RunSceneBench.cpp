// Frame cost of the real run scene headless, with all its content.
#include <benchmark/benchmark.h>

#include <chrono>

#include "RunSceneSetup.h"

namespace {

constexpr double STEP = engine::TimeState::DEFAULT_STEP;

void BM_RunSceneSteadyFrame(benchmark::State& state) {
    auto e = benchsupport::MakeRunScene(7);
    for (int i = 0; i < 144 * 20; ++i) e->Frame(STEP);  // past the start-up and the first tiles
    for (auto _ : state) e->Frame(STEP);
    state.counters["liveObjects"] = static_cast<double>(e->LiveObjectCount());
}
BENCHMARK(BM_RunSceneSteadyFrame)->Repetitions(5)->ReportAggregatesOnly(true);

/// Only frames in which the generator lays a new ground tile (and what comes with it).
void BM_RunSceneFrameWithNewTile(benchmark::State& state) {
    auto e = benchsupport::MakeRunScene(11);
    for (int i = 0; i < 144 * 5; ++i) e->Frame(STEP);
    auto* gen = LevelGenerator::Instance.Get();
    for (auto _ : state) {
        for (;;) {
            const int before = LevelGeneratorProbe::TilesLaid(*gen);
            const auto start = std::chrono::steady_clock::now();
            e->Frame(STEP);
            const auto end = std::chrono::steady_clock::now();
            if (LevelGeneratorProbe::TilesLaid(*gen) != before) {
                state.SetIterationTime(std::chrono::duration<double>(end - start).count());
                break;
            }
        }
    }
}
BENCHMARK(BM_RunSceneFrameWithNewTile)
    ->UseManualTime()
    ->Iterations(40)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
