#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int KEY_COUNT = 20;

fs::path MakeBenchDir() {
    fs::path dir = fs::temp_directory_path() / ("prefs-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

// A store the size of a real settings file, in a directory removed afterwards.
class BenchStore {
public:
    BenchStore() : dir(MakeBenchDir()), store(dir / "prefs.db") {
        for (int i = 0; i < KEY_COUNT; ++i) store.SetInt("setting" + std::to_string(i), i);
        store.SetString("playerName", "runner");
        store.Save();
    }
    ~BenchStore() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    engine::PrefsStore store;
};

// The game saves right after the player changes one option, so that is the latency that matters.
// Reports the median of single saves too: WAL checkpoints make the mean lumpy.
void BM_PrefsSaveOneKey(benchmark::State& state) {
    BenchStore bench;
    std::vector<double> samples;
    samples.reserve(1 << 16);
    int value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench.store.SetInt("setting7", ++value);
        if (!bench.store.Save()) state.SkipWithError("save failed");
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        if (samples.size() < samples.capacity()) samples.push_back(took.count());
    }
    if (samples.empty()) return;
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    state.counters["median_us"] = *middle;
}
BENCHMARK(BM_PrefsSaveOneKey);

void BM_PrefsGetInt(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state) benchmark::DoNotOptimize(bench.store.GetInt("setting7"));
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
