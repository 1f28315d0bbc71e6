// The real run scene over a long stretch: the generator's bookkeeping must not grow with the
// distance run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TrackFixture.h"
#include "engine/physics/BoxCollider.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/TrackTemplates.h"
#include "support/RunnerFloor.h"

namespace {

class TrackRunTest : public testsupport::SceneTestContext {};

TEST_F(TrackRunTest, ALongRunKeepsTheRegistryToWhatIsPlaced) {
    // Obstacles become triggers, which the runner passes through; flights, coins and cliffs
    // stay as the game has them.
    const scenes::TrackTemplates& track = scenes::GetTrackTemplates(E());
    for (engine::GameObject* t : {track.lowBarrier, track.highBarrier, track.train}) {
        for (auto* box : t->GetAllInChildren<engine::BoxCollider>(true)) box->isTrigger = true;
    }
    LoadRealScene(scenes::RUN);
    testsupport::AddFloorUnderRunner(E());

    LevelGenerator* gen = LevelGenerator::Instance.Get();
    ASSERT_NE(gen, nullptr);
    std::vector<size_t> registered;
    for (int second = 0; second < 60; ++second) {
        Simulate(1);
        ASSERT_EQ(E().ActiveSceneIndex(), scenes::RUN) << "the run ended at second " << second;
        engine::GameObject* root = E().Find("WorldRoot");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(gen->RegisteredCount(), static_cast<size_t>(root->transform.ChildCount()))
            << "second " << second;
        for (const char* key : ALL_PIECES) {
            EXPECT_LE(LevelGeneratorProbe::IdleCount(*gen, key), 30) << key;
        }
        registered.push_back(gen->RegisteredCount());
    }
    EXPECT_GT(PlayerController::Local->Xform().Position().z, 500);
    // Recycling starts once the runner is 300 in (about 30 s); from then on the stretch
    // between the recycle line and the horizon holds about the same amount.
    const auto steady = registered.begin() + 30;
    const size_t first = *std::max_element(steady, steady + 10);
    const size_t last = *std::max_element(registered.end() - 10, registered.end());
    EXPECT_LE(last, first + first / 4)
        << "registered at most " << first << " at 30-40 s, " << last << " at 50-60 s";
}

}  // namespace
