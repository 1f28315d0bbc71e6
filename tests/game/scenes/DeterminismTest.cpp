// A seeded run with a scripted input always ends in the same state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/Engine.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "support/SceneTestContext.h"

namespace {

// Folds the bytes in one after another, so their order matters. Passing the previous result as
// `hash` chains several values into one.
std::uint64_t Mix(std::uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;  // FNV-1a
    return hash;
}

// Goes through a plain float array, so only the three numbers are hashed. The comparison is bit
// for bit: even 0 and -0 give different hashes.
std::uint64_t MixVec(std::uint64_t hash, engine::Vec3 v) {
    const float xyz[] = {v.x, v.y, v.z};
    return Mix(hash, xyz, sizeof xyz);
}

class DeterminismTest : public testsupport::SceneTestContext {
protected:
    /// Runs ten seconds of the run scene from `seed` with a fixed script; hashes what is left.
    std::uint64_t RunAndHash(std::uint64_t seed) {
        RestartEngine(seed);
        // Each script line opens with its frame number. The last key, at frame 1100, comes about
        // 7.6 s in, inside the 1440 frames stepped below.
        Play(
            "200 press a\n340 press w\n500 press d\n520 press d\n700 press s\n"
            "900 swipe 270 300 270 600\n1100 press a\n");
        LoadRealScene(scenes::RUN);
        Step(144 * 10);

        std::uint64_t hash = 1469598103934665603ull;
        const std::int64_t scene = E().ActiveSceneIndex();
        hash = Mix(hash, &scene, sizeof scene);
        // The runner may be gone if the run has ended; the scene index hashed above still tells
        // such an outcome apart.
        if (PlayerController* runner = PlayerController::Local.Get()) {
            hash = MixVec(hash, runner->Xform().Position());
            const int numbers[] = {runner->coins, runner->currentLane, runner->CurrentDistance()};
            hash = Mix(hash, numbers, sizeof numbers);
        }
        // Positions are chained in visiting order, so a different number or order of objects
        // changes the hash too.
        E().ForEachObject(
            [&](engine::GameObject& go) { hash = MixVec(hash, go.transform.Position()); }, true);
        return hash;
    }
};

TEST_F(DeterminismTest, SameSeedAndScriptGiveTheSameRun) {
    const std::uint64_t first = RunAndHash(2024);
    EXPECT_EQ(first, RunAndHash(2024));
    EXPECT_NE(first, RunAndHash(2025)) << "the seed does shape the run";
}

}  // namespace
