// One simulated hour of the run scene at the fixed step: resident memory and live objects
// should stay flat after the first minute.
#include <benchmark/benchmark.h>

#include <malloc.h>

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
        std::vector<long> heap;
        for (int minute = 1; minute <= 60; ++minute) {
            for (int i = 0; i < FRAMES_PER_MINUTE; ++i) e->Frame(engine::TimeState::DEFAULT_STEP);
            rss.push_back(benchsupport::ResidentKiB());
            objects.push_back(e->LiveObjectCount());
            // Heap bytes in use tell real growth from allocator fragmentation in the RSS.
            heap.push_back(static_cast<long>(mallinfo2().uordblks / 1024));
            std::fprintf(stderr,
                         "soak minute %2d: rss %ld KiB, heap in use %ld KiB, live objects %zu\n",
                         minute, rss.back(), heap.back(), objects.back());
        }
        state.counters["rssGrowthKiB"] = static_cast<double>(rss.back() - rss.front());
        state.counters["rssMinute1KiB"] = static_cast<double>(rss.front());
        state.counters["heapGrowthKiB"] = static_cast<double>(heap.back() - heap.front());
        state.counters["objectsMinute1"] = static_cast<double>(objects.front());
        state.counters["objectsMinute60"] = static_cast<double>(objects.back());
    }
}
BENCHMARK(BM_RunSceneSoakOneHour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
