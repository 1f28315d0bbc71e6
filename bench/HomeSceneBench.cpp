// Frame cost of the real home scene headless: the menu shown while the carousel keeps
// swapping characters, beside the idle home screen. Compare with BM_RunSceneSteadyFrame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "game/Interaction/CharacterSwitcher.h"
#include "game/Interaction/InteractionController.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/Scenes.h"

namespace {

constexpr double STEP = engine::TimeState::DEFAULT_STEP;

std::unique_ptr<engine::Engine> MakeHomeScene() {
    engine::EngineConfig config;
    config.seed = 3;
    auto e = std::make_unique<engine::Engine>(config);
    ShopManager::UnlockSkin(ShopManager::Skin::Olvanet);
    scenes::RegisterAll(*e);
    e->LoadSceneNow(scenes::HOME);
    for (int i = 0; i < 144; ++i) e->Frame(STEP);
    return e;
}

void BM_HomeSceneIdleFrame(benchmark::State& state) {
    auto e = MakeHomeScene();
    for (auto _ : state) e->Frame(STEP);
    state.counters["liveObjects"] = static_cast<double>(e->LiveObjectCount());
}
BENCHMARK(BM_HomeSceneIdleFrame)->Repetitions(5)->ReportAggregatesOnly(true);

/// Every frame of a swap, its start (a new model) and end (the old one destroyed) included.
void BM_HomeSceneMenuShownWhileSwapping(benchmark::State& state) {
    auto e = MakeHomeScene();
    InteractionController::Instance->ShowUI();
    for (int i = 0; i < 144; ++i) e->Frame(STEP);
    CharacterSwitcher& carousel = *CharacterSwitcher::Instance;
    long swaps = 0;
    for (auto _ : state) {
        if (!carousel.IsSwapping()) {
            carousel.SwapToNext();
            ++swaps;
        }
        e->Frame(STEP);
    }
    state.counters["swaps"] = static_cast<double>(swaps);
    state.counters["liveObjects"] = static_cast<double>(e->LiveObjectCount());
}
BENCHMARK(BM_HomeSceneMenuShownWhileSwapping)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
