// Per-frame cost of the tween system: many running tweens, sequences, and start/finish churn.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"

namespace {

constexpr double STEP = engine::TimeState::DEFAULT_STEP;

void BM_Advance1000FloatTweens(benchmark::State& state) {
    engine::Engine engine;
    auto& tweens = engine.Get<engine::TweenSystem>();
    // Sized once up front because the lambdas below hold references to the elements; growing the
    // vector later would leave them dangling.
    std::vector<float> values(1000);
    for (float& v : values) {
        tweens
            .Float(
                {}, [&v] { return v; }, [&v](float x) { v = x; }, 1, 2)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, true);
    }
    for (auto _ : state) engine.Frame(STEP);
    // Counts tweens rather than frames, so the reported rate is tweens advanced per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Advance1000FloatTweens)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Advance1000TransformMoves(benchmark::State& state) {
    engine::Engine engine;
    auto& tweens = engine.Get<engine::TweenSystem>();
    for (int i = 0; i < 1000; ++i) {
        // Each tween moves an object of its own, so the frame time includes whatever 1000 live
        // objects cost besides the tweens.
        engine::GameObject* go = engine.CreateObject("Mover");
        tweens.Move(go->transform, {0, 5, 10}, 2).SetEase(engine::Ease::OutBack).SetLoops(-1, true);
    }
    for (auto _ : state) engine.Frame(STEP);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Advance1000TransformMoves)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Advance300SequencesOf3(benchmark::State& state) {
    engine::Engine engine;
    auto& tweens = engine.Get<engine::TweenSystem>();
    for (int i = 0; i < 300; ++i) {
        engine::Transform& x = engine.CreateObject("Mover")->transform;
        // The move and the scale run side by side, and the rotation waits behind them. Their
        // length of 1e6 outlasts the measurement, so the work per frame stays the same and the
        // rotation is not reached.
        tweens.Sequence(x.Token())
            .Append(tweens.Move(x, {0, 1, 0}, 1e6f))
            .Join(tweens.Scale(x, {2, 2, 2}, 1e6f))
            .Append(tweens.Rotate(x, {0, 90, 0}, 1));
    }
    for (auto _ : state) engine.Frame(STEP);
    // Counts whole sequences, not the 900 tweens inside them.
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_Advance300SequencesOf3)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Start1000AndFinishInOneFrame(benchmark::State& state) {
    engine::Engine engine;
    auto& tweens = engine.Get<engine::TweenSystem>();
    float v = 0;
    int done = 0;
    for (auto _ : state) {
        // Creation is inside the timed loop, so an item's cost covers making the tween, running it
        // and calling its completion callback. The length of 0 lets each batch end in the frame
        // below instead of piling up over the iterations.
        for (int i = 0; i < 1000; ++i) {
            tweens
                .Float(
                    {}, [&v] { return v; }, [&v](float x) { v = x; }, 1, 0)
                .SetEase(engine::Ease::OutQuad)
                .OnComplete([&done] { ++done; });
        }
        engine.Frame(STEP);
    }
    // Uses the count after the loop so that the callbacks' work cannot be optimised away.
    benchmark::DoNotOptimize(done);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Start1000AndFinishInOneFrame)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_KillByIdAmong10000(benchmark::State& state) {
    engine::Engine engine;
    auto& tweens = engine.Get<engine::TweenSystem>();
    float v = 0;
    std::vector<engine::TweenId> ids;
    // The tweens share one float and no frame is run, so the loop below times the kills alone.
    for (int i = 0; i < 10000; ++i) {
        ids.push_back(tweens.Float(
            {}, [&v] { return v; }, [&v](float x) { v = x; }, 1, 1e6f));
    }
    size_t i = 0;
    for (auto _ : state) {
        // Ids already killed are looked up all the same.
        tweens.Kill(ids[i]);
        // 7919 shares no factor with 10000, so the walk jumps about (0, 7919, 5838, ...) yet
        // visits every id once before it repeats.
        i = (i + 7919) % ids.size();
    }
}
BENCHMARK(BM_KillByIdAmong10000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
