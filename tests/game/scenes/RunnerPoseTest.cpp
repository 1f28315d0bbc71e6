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
};

TEST_F(RunnerPoseTest, StartsWithoutAFallOrALanding) {
    LoadRealScene(scenes::RUN);
    const float startY = Runner().Xform().Position().y;
    for (int frame = 0; frame < 5; ++frame) {
        Step();
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        EXPECT_NEAR(Runner().Xform().Position().y, startY, 0.01f) << "it stands on the road";
        ASSERT_TRUE(Runner().anim);
        EXPECT_FALSE(Model().IsTriggerSet("Land")) << "nothing is left to cut a jump short";
    }
    EXPECT_TRUE(Runner().Get<engine::CharacterController>()->IsGrounded());
}

TEST_F(RunnerPoseTest, EveryJumpShowsTheJumpPose) {
    LoadRealScene(scenes::RUN);
    Simulate(1);
    ASSERT_TRUE(Runner().anim);
    // A landing while the model already runs (here: dropped off a step onto the road) has no
    // jump to end; it must not cut the next jump short.
    Runner().Xform().SetPosition(Runner().Xform().Position() + engine::Vec3{0, 0.3f, 0});
    Simulate(0.5);
    ASSERT_TRUE(Model().IsInState("Run"));
    for (int jump = 0; jump < 3; ++jump) {
        SCOPED_TRACE("jump " + std::to_string(jump));
        Play("1 press w");
        Simulate(0.2);
        EXPECT_TRUE(Model().IsInState("Jump"));
        Simulate(1.3);
        EXPECT_TRUE(Model().IsInState("Run")) << "back to running once landed";
    }
}

}  // namespace
