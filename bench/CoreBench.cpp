// Frame overhead of the engine with many active objects doing trivial per-frame work.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

// Measures what the engine itself costs per frame: 1000 objects each carry one component whose
// OnFrame is a single addition, so nearly all the time goes to the engine's own handling.
class Spinner : public engine::Component {
public:
    float angle = 0;
    void OnFrame() override { angle += 1.0f; }
};

void BM_FrameWith1000Objects(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject* go = engine.CreateObject("Thing");
        go->Add<Spinner>();
    }
    // Untimed, so that first-frame work stays out of the figures.
    engine.Frame(engine::TimeState::DEFAULT_STEP);
    for (auto _ : state) {
        engine.Frame(engine::TimeState::DEFAULT_STEP);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Objects)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
