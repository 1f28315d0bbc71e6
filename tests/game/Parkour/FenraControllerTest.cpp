// The companion: follows behind with a sideways lag, kicks at the real death, follows again
// after a revive.
#include <gtest/gtest.h>

#include <cmath>

#include "RunnerFixture.h"
#include "engine/core/Time.h"
#include "game/Parkour/FenraController.h"

namespace {

using engine::Vec3;

/// A companion with an animator whose triggers stay set, behind a runner the test moves.
class FenraTest : public testsupport::SceneTestContext {
protected:
    FenraTest() {
        runner = E().CreateObject("Player");
        // The companion finds its runner by this tag, so it is set before the first frame.
        runner->SetTag("Player");
        runner->transform.SetPosition({0, 0.5f, 10});
        engine::GameObject* orsela = E().CreateObject("Orsela");
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->AddState("Run");
        controller->AddState("Idle");
        // The animator sits on a child, so the companion has to look below its own object to find
        // it.
        anim = E().CreateObject("Model", &orsela->transform)->Add<engine::Animator>(controller);
        fenra = orsela->Add<FenraController>();
    }
    Vec3 At() const { return fenra->Xform().Position(); }
    Vec3 RunnerAt() const { return runner->transform.Position(); }

    engine::GameObject* runner;
    engine::Animator* anim;
    FenraController* fenra;
};

TEST_F(FenraTest, ALaneChangeIsFollowedWithACriticallyDampedLag) {
    Step();
    EXPECT_EQ(At(), (Vec3{0, 0.5f, 2})) << "placed behind the runner at its first frame";
    runner->transform.SetPosition({3, 0.5f, 10});
    float lastX = 0;
    for (int frame = 1; frame <= 72; ++frame) {  // half a second
        runner->transform.SetPosition(runner->transform.Position() + Vec3{0, 0.02f, 0.07f});
        Step();
        // An exact comparison works because z is set from the runner in each frame and does not
        // pass through the smoothing.
        ASSERT_EQ(At().z, RunnerAt().z - 8) << "z never lags, frame " << frame;
        ASSERT_EQ(At().y, RunnerAt().y) << "nor y";
        ASSERT_GE(At().x, lastX) << "x only closes in";
        ASSERT_LE(At().x, 3) << "and never overshoots";
        lastX = At().x;
    }
    // A critically damped gap shrinks as (1 + wt) e^-wt with w = 2 / smoothing time.
    const double w = 2 / 0.15, t = 0.5;
    // With w = 13.33 and t = 0.5 the product is 6.67, so 7.67 * e^-6.67 leaves about 0.0098 of the
    // gap.
    const double left = (1 + w * t) * std::exp(-w * t);
    EXPECT_NEAR((3 - At().x) / 3, left, 0.004) << "about 1 % of the gap is left";
    EXPECT_EQ(fenra->Xform().Rotation(), engine::Quat::Identity());
}

TEST_F(FenraTest, AtTimeScaleZeroOnlyTheSidewaysFollowStops) {
    Step();
    engine::GameTime::SetScale(0);
    runner->transform.SetPosition({3, 1, 14});
    Step(10);
    // Height and distance are still copied, 14 - 8 = 6, while x stays at 0 because smoothing needs
    // time to pass.
    EXPECT_EQ(At(), (Vec3{0, 1, 6}));
}

TEST_F(FenraTest, TheDeathStepsInFrontTurnsAndKicksOncePerLife) {
    Step();
    runner->transform.SetPosition({-3, 0.5f, 30});
    fenra->OnPlayerDeath();
    // Death puts the companion 0.5 in front of the runner, at 30 + 0.5, and directly in its lane
    // without any lag.
    EXPECT_EQ(At(), (Vec3{-3, 0.5f, 30.5f}));
    EXPECT_NEAR(fenra->Xform().Forward().z, -1, 1e-5f) << "faces back at the runner";
    EXPECT_TRUE(anim->IsTriggerSet("Kick"));
    // Cleared by hand, so that a second kick would show up as a trigger set again.
    anim->ResetTrigger("Kick");

    runner->transform.SetPosition({0, 0.5f, 40});
    fenra->OnPlayerDeath();
    Step(20);
    EXPECT_EQ(At(), (Vec3{-3, 0.5f, 30.5f})) << "no second move, and no follow while dead";
    EXPECT_FALSE(anim->IsTriggerSet("Kick"));

    fenra->ResetAlive();
    Step();
    // The runner stands at 40, so 8 behind is 32. Only z is compared, since x is still closing in
    // from -3.
    EXPECT_EQ(At().z, 32) << "follows again";
}

TEST_F(FenraTest, ABriefAppearanceEndsAtTheFollowDistance) {
    Step();
    fenra->appearDuration = 0.5f;
    fenra->OnPlayerHit();
    EXPECT_EQ(At(), (Vec3{0, 0.5f, 9.5f})) << "just behind the runner";
    EXPECT_TRUE(anim->IsInState("Run"));
    Step();
    EXPECT_EQ(At().z, 2) << "the follow takes over at once while the runner lives";
    // Lets the 0.5 second appearance run out before the death, which then finds nothing left to
    // stop.
    Simulate(0.6);
    fenra->OnPlayerDeath();  // no routine left to stop
    EXPECT_EQ(At().z, 10.5f);
}

TEST_F(FenraTest, WithoutARunnerTheCompanionNeverMoves) {
    // The tag goes before the first step, so the search for a runner finds nothing.
    runner->SetTag("Untagged");
    fenra->Xform().SetPosition({1, 2, 3});
    Step(5);
    fenra->OnPlayerDeath();
    EXPECT_EQ(At(), (Vec3{1, 2, 3}));
    // Without a runner there is no place to step to, but the death still counts and the kick is
    // still started.
    EXPECT_TRUE(anim->IsTriggerSet("Kick"));
    EXPECT_FALSE(fenra->PlayerAlive());
}

using P = PlayerControllerProbe;

TEST_F(RunnerTest, TheCompanionKicksAtTheRealDeathAndFollowsAfterTheRevive) {
    engine::GameObject* orsela = E().CreateObject("Orsela");
    E().KeepAcrossLoads(orsela);
    auto* fenra = orsela->Add<FenraController>();
    runner->fenra = fenra;
    Simulate(1);
    P::RealDie(*runner);
    EXPECT_FALSE(fenra->PlayerAlive());
    EXPECT_EQ(fenra->Xform().Position().z, Z() + 0.5f);

    const Vec3 diedAt = runnerObject->transform.Position();
    runner->Revive();
    EXPECT_TRUE(fenra->PlayerAlive());
    // The companion is placed from the death point and not from where the revive puts the runner,
    // so the position is saved before Revive.
    EXPECT_EQ(fenra->Xform().Position(), (diedAt - Vec3{0, 0, 8})) << "8 behind the death point";
    Step(30);
    // After 30 frames the usual follow has taken over and the distance is measured from the
    // running player again.
    EXPECT_NEAR(fenra->Xform().Position().z, Z() - 8, 1e-4f);
}

}  // namespace
