// A seeded run with a scripted input always ends in the same state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "scenes/Scenes.h"

namespace {

constexpr double STEP = engine::TimeState::DEFAULT_STEP;

std::uint64_t Mix(std::uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;  // FNV-1a
    return hash;
}

std::uint64_t MixVec(std::uint64_t hash, engine::Vec3 v) {
    const float xyz[] = {v.x, v.y, v.z};
    return Mix(hash, xyz, sizeof xyz);
}

/// Runs ten seconds of the run scene from `seed` with a fixed script; hashes what is left.
std::uint64_t RunAndHash(std::uint64_t seed) {
    engine::EngineConfig config;
    config.seed = seed;
    engine::Engine e(config);
    scenes::RegisterAll(e);
    std::string error;
    auto script = engine::InputScript::Parse(
        "200 press a\n340 press w\n500 press d\n520 press d\n700 press s\n"
        "900 swipe 270 300 270 600\n1100 press a\n",
        error);
    EXPECT_TRUE(script) << error;
    e.Get<engine::InputSystem>().LoadScript(*script);
    e.LoadSceneNow(scenes::RUN);
    for (int i = 0; i < 144 * 10; ++i) e.Frame(STEP);

    std::uint64_t hash = 1469598103934665603ull;
    const std::int64_t scene = e.ActiveSceneIndex();
    hash = Mix(hash, &scene, sizeof scene);
    if (PlayerController* runner = PlayerController::Local.Get()) {
        hash = MixVec(hash, runner->Xform().Position());
        const int numbers[] = {runner->coins, runner->currentLane, runner->CurrentDistance()};
        hash = Mix(hash, numbers, sizeof numbers);
    }
    e.ForEachObject([&](engine::GameObject& go) { hash = MixVec(hash, go.transform.Position()); },
                    true);
    return hash;
}

TEST(DeterminismTest, SameSeedAndScriptGiveTheSameRun) {
    const std::uint64_t first = RunAndHash(2024);
    EXPECT_EQ(first, RunAndHash(2024));
    EXPECT_NE(first, RunAndHash(2025)) << "the seed does shape the run";
}

}  // namespace
