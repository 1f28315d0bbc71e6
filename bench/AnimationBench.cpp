// Frame cost of many primitive-built runners animated by one shared controller.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

namespace {

using Property = engine::PoseTrack::Property;

// Measures an engine frame for many small object trees that are all posed by one
// AnimatorController. The controller has two states with the same tracks and a triggered
// transition each way; Populate builds the trees and hands every Animator that same controller.
// One benchmark lets the animation play, the other sets a trigger on each animator before every
// frame. Both run one frame before timing starts, which keeps first-frame work out of the result.
std::shared_ptr<engine::AnimatorController> RunCycle() {
    auto c = std::make_shared<engine::AnimatorController>();
    for (const char* name : {"Run", "Slide"}) {
        engine::AnimState& s = c->AddState(name, 0.6f);
        for (const char* part : {"Body/ArmL", "Body/ArmR", "Body/LegL", "Body/LegR"}) {
            // The swing goes from -40 to 40 and back within the 0.6 length, so its first and last
            // keys agree and the cycle joins without a jump.
            s.AddTrack(part, Property::LocalEuler,
                       engine::Curve({{0, -40}, {0.3f, 40}, {0.6f, -40}}),
                       engine::Curve::Linear(0, 0, 1, 0), engine::Curve::Linear(0, 0, 1, 0));
        }
        s.AddTrack("Body", Property::LocalPosition, engine::Curve::Linear(0, 0, 1, 0),
                   engine::Curve({{0, 1}, {0.3f, 1.1f}, {0.6f, 1}}),
                   engine::Curve::Linear(0, 0, 1, 0));
        s.AddTrack("Body/Head", Property::LocalScale, engine::Curve::Linear(0, 1, 1, 1),
                   engine::Curve::Linear(0, 1, 1, 1), engine::Curve::Linear(0, 1, 1, 1));
    }
    c->AddTransition("Run", "Slide", "slide", 0.1f);
    c->AddTransition("Slide", "Run", "run", 0.1f);
    return c;
}

// The child names must spell the track paths of RunCycle, seen from the root: "Body/ArmL" is ArmL
// under Body under the runner.
void Populate(engine::Engine& engine, int count) {
    auto controller = RunCycle();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* root = engine.CreateObject("Runner");
        engine::GameObject* body = engine.CreateObject("Body", &root->transform);
        for (const char* part : {"ArmL", "ArmR", "LegL", "LegR", "Head"}) {
            engine.CreateObject(part, &body->transform);
        }
        root->Add<engine::Animator>(controller);
    }
}

void BM_AnimateRunners(benchmark::State& state) {
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    Populate(engine, count);
    engine.Frame(engine::TimeState::DEFAULT_STEP);
    for (auto _ : state) engine.Frame(engine::TimeState::DEFAULT_STEP);
    // Counts runners, not frames, so the rate can be compared across counts: 10 iterations with
    // 200 runners are 2000 items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimateRunners)->Arg(200)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AnimateRunnersCrossFading(benchmark::State& state) {
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    Populate(engine, count);
    std::vector<engine::Animator*> animators = engine.FindAll<engine::Animator>();
    engine.Frame(engine::TimeState::DEFAULT_STEP);
    // Flipped before use, so the first trigger is "slide" and the next "run", matching the
    // transitions Run to Slide and Slide to Run in turn.
    bool slide = false;
    for (auto _ : state) {
        slide = !slide;  // every frame starts a new cross-fade from the blended pose
        for (engine::Animator* a : animators) a->SetTrigger(slide ? "slide" : "run");
        engine.Frame(engine::TimeState::DEFAULT_STEP);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimateRunnersCrossFading)->Arg(200)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
