// Parsing input scripts: a long recording, and one whose lines are in reverse frame order.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/InputScript.h"

namespace {

std::string Lines(int count, bool reversed) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int frame = reversed ? count - i : i + 1;
        text += std::to_string(frame) + " touch move " + std::to_string(i % 540) + " 480\n";
    }
    return text;
}

void Parse(benchmark::State& state, bool reversed) {
    const std::string text = Lines(static_cast<int>(state.range(0)), reversed);
    for (auto _ : state) {
        std::string error;
        auto script = engine::InputScript::Parse(text, error);
        benchmark::DoNotOptimize(script->Entries().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseScriptInOrder(benchmark::State& state) {
    Parse(state, false);
}
void BM_ParseScriptReversed(benchmark::State& state) {
    Parse(state, true);
}

}  // namespace

// 200,000 lines out of order once took the better part of a minute.
BENCHMARK(BM_ParseScriptInOrder)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseScriptReversed)->Arg(200000)->Unit(benchmark::kMillisecond);
