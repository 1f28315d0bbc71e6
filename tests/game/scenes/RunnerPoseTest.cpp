// The runner's model shows the pose of what it is doing in the real run scene.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/CharacterController.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "support/SceneTestContext.h"

namespace {

class RunnerPoseTest : public testsupport::SceneTestContext {
protected:
    PlayerController& Runner() {
        PlayerController* runner = PlayerController::Local.Get();
        EXPECT_NE(runner, nullptr);
        return *runner;
    }
    engine::Animator& Model() { return *Runner().anim; }
    /// Loads the run and steps through the intro, which holds the runner until its cue.
    void StartRun() {
        LoadRealScene(scenes::RUN);
        Step();  // the intro switches the runner off at its first frame
        for (int frame = 0; frame < 144 * 5 && !Runner().Enabled(); ++frame) Step();
        ASSERT_TRUE(Runner().Enabled());
    }
};

TEST_F(RunnerPoseTest, StartsStandingOnTheRoad) {
    LoadRealScene(scenes::RUN);
    const float placedY = Runner().Xform().Position().y;
    StartRun();
    EXPECT_NEAR(Runner().Xform().Position().y, placedY, 0.01f) << "no drop during the intro";
    const float startY = Runner().Xform().Position().y;
    for (int frame = 1; frame <= 5; ++frame) {
        Step();
        EXPECT_NEAR(Runner().Xform().Position().y, startY, 0.01f) << "no drop at frame " << frame;
    }
    EXPECT_TRUE(Runner().Get<engine::CharacterController>()->IsGrounded());
}

TEST_F(RunnerPoseTest, EveryJumpShowsTheJumpPose) {
    StartRun();
    Simulate(1);
    ASSERT_TRUE(Runner().anim);
    ASSERT_TRUE(Model().IsInState("Run"));
    for (int jump = 0; jump < 3; ++jump) {
        SCOPED_TRACE("jump " + std::to_string(jump));
        Play("1 press w");
        Simulate(0.2);
        EXPECT_TRUE(Model().IsInState("Jump"));
        Simulate(1.3);
        EXPECT_TRUE(Model().IsInState("Run")) << "back to running once landed";
        // A landing while the model already runs (a drop off a step) takes no jump with it.
        Runner().Xform().SetPosition(Runner().Xform().Position() + engine::Vec3{0, 0.3f, 0});
        Simulate(0.5);
    }
}

}  // namespace
