// One simulated hour of the run scene at the fixed step: resident memory and live objects
// should stay flat after the first minute.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "RunSceneSetup.h"

namespace {

void BM_RunSceneSoakOneHour(benchmark::State& state) {
    for (auto _ : state) {
        auto e = benchsupport::MakeRunScene(5);
        constexpr int FRAMES_PER_MINUTE = 144 * 60;
        std::vector<long> rss;
        std::vector<size_t> objects;
        for (int minute = 1; minute <= 60; ++minute) {
            for (int i = 0; i < FRAMES_PER_MINUTE; ++i) e->Frame(engine::TimeState::DEFAULT_STEP);
            rss.push_back(benchsupport::ResidentKiB());
            objects.push_back(e->LiveObjectCount());
            std::fprintf(
                stderr, "soak minute %2d: rss %ld KiB, live objects %zu, z %.0f\n", minute,
                rss.back(), objects.back(),
                PlayerController::Local ? PlayerController::Local->Xform().Position().z : -1.0);
        }
        state.counters["rssGrowthKiB"] = static_cast<double>(rss.back() - rss.front());
        state.counters["rssMinute1KiB"] = static_cast<double>(rss.front());
        state.counters["objectsMinute1"] = static_cast<double>(objects.front());
        state.counters["objectsMinute60"] = static_cast<double>(objects.back());
    }
}
BENCHMARK(BM_RunSceneSoakOneHour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
