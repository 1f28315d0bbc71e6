// What --report says about the runner, through the shipped run scene's intro.
#include <gtest/gtest.h>

#include "game/Parkour/PlayerController.h"
#include "game/scenes/Report.h"
#include "game/scenes/Scenes.h"
#include "support/RunnerFloor.h"
#include "support/SceneTestContext.h"

namespace {

// Loads the run scene and compares the report's runner score with the runner's own state, first
// frame by frame through the intro, then after two seconds of running.
class ReportTest : public testsupport::SceneTestContext {};

TEST_F(ReportTest, RunnerScoresNothingUntilItStartsThenCountsItsDistance) {
    LoadRealScene(scenes::RUN);
    testsupport::AddFloorUnderRunner(E());
    PlayerController* runner = PlayerController::Local.Get();
    ASSERT_NE(runner, nullptr);

    int frames = 0;
    // The cap of 2000 frames ends the loop if the runner never starts; the assertion after it
    // tells the two exits apart.
    while (!runner->HasStarted() && frames < 2000) {
        const nlohmann::json report = scenes::BuildReport(E(), frames);
        ASSERT_EQ(report["runner"]["score"], 0) << "at frame " << frames;
        Step();
        ++frames;
    }
    ASSERT_TRUE(runner->HasStarted()) << "the intro never let the runner start";
    EXPECT_GT(frames, 100) << "the intro should hold the runner for a while";

    Simulate(2.0);
    const int score = scenes::BuildReport(E(), frames)["runner"]["score"];
    EXPECT_EQ(score, runner->CurrentDistance());
    // Without this, a score and a distance both stuck at 0 would pass.
    EXPECT_GT(score, 5);
}

}  // namespace
