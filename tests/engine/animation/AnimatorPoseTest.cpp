/*
 * Runs an Animator for a known number of frames and compares the local transforms of the runner's
 * children with values worked out by hand from the curves. Each test builds a controller in code,
 * attaches it to a runner or template, advances time with Step, and then reads Body, ArmL and
 * Head. Where a test loops over rows, they share one engine, so each row destroys its runner and
 * steps once before the next begins. The later tests change the hierarchy, the speeds or the
 * number of copies while the animation is playing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AnimatorFixture.h"
#include "engine/animation/Animator.h"
#include "engine/math/Quat.h"

using animtest::Hold;
using animtest::Property;
using animtest::Ramp;
using engine::AnimatorController;
using engine::GameObject;
using engine::LogLevel;
using engine::Quat;
using engine::Vec3;

namespace {

constexpr float EPS = 1e-3f;

void ExpectVec(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, EPS) << what;
    EXPECT_NEAR(actual.y, expected.y, EPS) << what;
    EXPECT_NEAR(actual.z, expected.z, EPS) << what;
}

// Compares by angle because different Euler triples, and a quaternion and its negative, can
// describe the same rotation.
void ExpectRotation(Quat actual, Vec3 expectedEuler, const char* what) {
    EXPECT_LT(engine::AngleBetween(actual, Quat::Euler(expectedEuler)), 0.05f) << what;
}

class AnimatorPoseTest : public animtest::AnimatorFixture {
protected:
    /// One state "Wave" that moves Body along x, swings ArmL about x and grows Head.
    static std::shared_ptr<AnimatorController> Wave(bool loop) {
        auto c = std::make_shared<AnimatorController>();
        engine::AnimState& wave = c->AddState("Wave", 1, loop);
        wave.AddTrack("Body", Property::LocalPosition, Ramp(0, 2));  // y and z left alone
        wave.AddTrack("Body/ArmL", Property::LocalEuler, Ramp(0, 90), Hold(0), Hold(0));
        wave.AddTrack("Body/Head", Property::LocalScale, Ramp(1, 3), Ramp(1, 3), Ramp(1, 3));
        return c;
    }

    /// Idle holds Body at x 0 and ArmL straight; Run holds x 4 and ArmL at 90 about x.
    static std::shared_ptr<AnimatorController> IdleRun(float blend) {
        auto c = std::make_shared<AnimatorController>();
        engine::AnimState& idle = c->AddState("Idle");
        // Both states hold y at 1.5 and z at 0, so a blend between them moves Body along x only: x
        // is 4 times the weight of Run.
        idle.AddTrack("Body", Property::LocalPosition, Hold(0), Hold(1.5f), Hold(0));
        idle.AddTrack("Body/ArmL", Property::LocalEuler, Hold(0), Hold(0), Hold(0));
        engine::AnimState& run = c->AddState("Run");
        run.AddTrack("Body", Property::LocalPosition, Hold(4), Hold(1.5f), Hold(0));
        run.AddTrack("Body/ArmL", Property::LocalEuler, Hold(90), Hold(0), Hold(0));
        c->AddTransition("Idle", "Run", "go", blend);
        c->AddTransition("Run", "Idle", "stop", blend);
        return c;
    }

    // Takes t as seconds into the state, which is also the normalized time because Wave lasts 1 s.
    // At t = 0.5 it expects x 1, an arm angle of 45 and a scale of 2. No track drives y, so 1.5
    // must survive from the pose Body had before the animation.
    void ExpectWave(GameObject* runner, float t, const char* what) {
        ExpectVec(Part(runner, "Body").LocalPosition(), {2 * t, 1.5f, 0}, what);
        ExpectRotation(Part(runner, "Body/ArmL").LocalRotation(), {90 * t, 0, 0}, what);
        ExpectVec(Part(runner, "Body/Head").LocalScale(), Vec3::One() * (1 + 2 * t), what);
    }
};

TEST_F(AnimatorPoseTest, TracksSetChildPosesFromTheCurves) {
    struct Row {
        bool loop;
        double seconds;
        float poseTime;
        const char* what;
    };
    const Row rows[] = {
        {true, 0.5, 0.5f, "mid state"},
        {true, 1.25, 0.25f, "a loop wraps"},
        {false, 1.25, 1.0f, "a one-shot holds its end"},
    };
    for (const Row& row : rows) {
        GameObject* runner = MakeRunner(Wave(row.loop));
        // At 1.25 s the looping row is 0.25 s into its second pass, giving x 0.5, while the
        // one-shot row is clamped to t = 1, giving x 2.
        Step(Frames(row.seconds));
        ExpectWave(runner, row.poseTime, row.what);
        E().Destroy(runner);
        Step();
    }
}

TEST_F(AnimatorPoseTest, CrossFadeGoesFromTheShownPoseToTheNewState) {
    struct Row {
        float blend;
        double afterSwitch;
        float weight;  // of the Run pose
    };
    // The weight is the time since the switch divided by the blend, capped at 1: 0.25 / 0.5 gives
    // 0.5, so x is 2 and the arm is at 45. On the switch frame a real blend still shows Idle in
    // full, whereas a blend of 0 shows Run already.
    const Row rows[] = {
        {0.5f, 0, 0}, {0.5f, 0.25, 0.5f}, {0.5f, 0.5, 1}, {0.5f, 2, 1}, {0, 0, 1},
    };
    for (const Row& row : rows) {
        GameObject* runner = MakeRunner(IdleRun(row.blend));
        Step();
        animator->SetTrigger("go");
        Step();
        // The target counts as the current state from the switch frame on, not from the end of the
        // fade. A failed switch ends the test here, since the poses below would mean nothing.
        ASSERT_TRUE(animator->IsInState("Run"));
        Step(Frames(row.afterSwitch));
        ExpectVec(Part(runner, "Body").LocalPosition(), {4 * row.weight, 1.5f, 0}, "position");
        ExpectRotation(Part(runner, "Body/ArmL").LocalRotation(), {90 * row.weight, 0, 0},
                       "rotation");
        E().Destroy(runner);
        Step();
    }
}

TEST_F(AnimatorPoseTest, InterruptedCrossFadeStartsFromTheBlendedPose) {
    GameObject* runner = MakeRunner(IdleRun(0.5f));
    animator->SetTrigger("go");
    Step();
    Step(Frames(0.25));  // halfway to Run
    animator->SetTrigger("stop");
    // This frame does two things: it advances the old fade by one more step and takes the "stop"
    // transition. That is why the weight below counts one frame more than the quarter second.
    Step();
    // The switch frame still shows the fade towards Run one step on; the fade back starts there.
    const float weight = float((Frames(0.25) + 1) * STEP / 0.5);
    EXPECT_NEAR(Part(runner, "Body").LocalPosition().x, 4 * weight, EPS) << "no jump";
    // Half of the 0.5 s fade back has passed, so x is halfway from the captured 4 * weight to
    // Idle's 0. Were STEP 1/60, weight would be 16/60/0.5, about 0.533, and x would go from 2.13
    // to 1.07. A fade starting from the full Run pose would give 2 here.
    Step(Frames(0.25));
    EXPECT_NEAR(Part(runner, "Body").LocalPosition().x, 4 * weight / 2, EPS);
    ExpectRotation(Part(runner, "Body/ArmL").LocalRotation(), {90 * weight / 2, 0, 0}, "rotation");
}

TEST_F(AnimatorPoseTest, PlayCancelsACrossFade) {
    // The one-second blend keeps the fade under way when Play arrives ten frames later.
    GameObject* runner = MakeRunner(IdleRun(1));
    animator->SetTrigger("go");
    Step(10);
    animator->Play("Idle");
    Step();
    ExpectVec(Part(runner, "Body").LocalPosition(), {0, 1.5f, 0}, "Idle at once");
    // Play ignores the blend of the Idle to Run transition, so x is 4 after a single frame.
    animator->Play("Run");
    Step();
    ExpectVec(Part(runner, "Body").LocalPosition(), {4, 1.5f, 0}, "Run at once");
}

TEST_F(AnimatorPoseTest, MissingChildPathsAreSkipped) {
    auto c = Wave(true);
    engine::AnimState& wave = c->states[0];
    // The unresolvable track goes in front of the good ones, so a mix-up between track positions
    // and resolved children would put curves on the wrong parts.
    wave.tracks.insert(wave.tracks.begin(),
                       {"Body/Tail", Property::LocalPosition, Hold(9), Hold(9), Hold(9)});
    wave.AddTrack("Nope/ArmL", Property::LocalEuler, Hold(45), Hold(0), Hold(0));
    GameObject* runner = MakeRunner(c);
    Step(Frames(0.5));
    ExpectWave(runner, 0.5f, "the tracks that resolve still play");
    EXPECT_FALSE(log.Has(LogLevel::Error, ""));
}

TEST_F(AnimatorPoseTest, DestroyedOrMovedChildIsSkippedAndAReplacementIsFound) {
    GameObject* runner = MakeRunner(Wave(true));
    Step(Frames(0.25));
    engine::Transform* arm = &Part(runner, "Body/ArmL");
    E().Destroy(&arm->Owner());
    Step(Frames(0.25));
    ExpectVec(Part(runner, "Body").LocalPosition(), {1, 1.5f, 0}, "the rest plays on");

    // The path is looked up again once the old arm is gone. The new arm joins at the state's
    // current time, 0.5 s plus one step, and not at the start of the curve.
    GameObject* newArm = E().CreateObject("ArmL", &Part(runner, "Body"));
    Step();
    ExpectRotation(newArm->transform.LocalRotation(), {90 * (0.5f + float(STEP)), 0, 0},
                   "a new child of that name takes the track");

    GameObject* elsewhere = E().CreateObject("Shelf");
    newArm->transform.SetParent(&elsewhere->transform, false);
    newArm->transform.SetLocalRotation(Quat::Identity());
    // Exact equality holds only if nothing writes the rotation in these five frames, because the
    // curve is well away from 0 by now.
    Step(5);
    EXPECT_EQ(newArm->transform.LocalRotation(), Quat::Identity())
        << "a child moved out of the runner is no longer driven";
}

TEST_F(AnimatorPoseTest, StateTimeFollowsTimeScaleAndSpeeds) {
    struct Row {
        float timeScale, animatorSpeed, stateSpeed, rate;
    };
    // The rate is the product of the three factors, so 0.5 * 2 * 1 gives 1, and a zero in either
    // the time scale or the animator speed freezes the pose.
    const Row rows[] = {
        {1, 1, 1, 1}, {0, 1, 1, 0}, {1, 0.5f, 1, 0.5f}, {1, 1, 2, 2}, {0.5f, 2, 1, 1}, {1, 0, 1, 0},
    };
    for (const Row& row : rows) {
        auto c = std::make_shared<AnimatorController>();
        engine::AnimState& walk = c->AddState("Walk", 4);
        walk.AddTrack("Body", Property::LocalPosition, Ramp(0, 4, 4));
        walk.speed = row.stateSpeed;
        GameObject* runner = MakeRunner(c);
        // The previous row may have left another scale behind, and the first quarter second has to
        // run unscaled.
        E().time.scale = 1;
        Step(Frames(0.25));  // a pose already shown, so a freeze has something to hold
        E().time.scale = row.timeScale;
        animator->speed = row.animatorSpeed;
        Step(Frames(0.5));
        // The state speed applies from the start, the other two only to the last half second. With
        // a state speed of 2 that is 0.25 * 2 + 0.5 * 2 = 1.5 s, or 0.375 of the 4 s state. The
        // ramp rises by 1 per second, so x equals t.
        float t = 0.25f * row.stateSpeed + 0.5f * row.rate;
        EXPECT_NEAR(animator->NormalizedTime(), t / 4, EPS) << "rate " << row.rate;
        EXPECT_NEAR(Part(runner, "Body").LocalPosition().x, t, EPS) << "rate " << row.rate;
        E().Destroy(runner);
        Step();
    }
}

TEST_F(AnimatorPoseTest, CopiesAnimateTheirOwnChildren) {
    GameObject* tmpl = E().assets.CreateTemplate("Runner");
    GameObject* body = E().CreateObject("Body", &tmpl->transform);
    body->transform.SetLocalPosition({0, 1.5f, 0});
    E().CreateObject("ArmL", &body->transform);
    E().CreateObject("Head", &body->transform);
    tmpl->Add<engine::Animator>(Wave(true));

    GameObject* first = E().Instantiate(*tmpl);
    Step(Frames(0.25));
    // Starting a quarter second later puts the copies at different times, so shared playback or
    // shared children would show up as a wrong pose.
    GameObject* second = E().Instantiate(*tmpl);
    Step(Frames(0.25));
    ExpectWave(first, 0.5f, "first copy");
    ExpectWave(second, 0.25f, "second copy");
    ExpectVec(Part(tmpl, "Body").LocalPosition(), {0, 1.5f, 0}, "the template stays put");

    // A copy of a live runner must not keep driving the original's children.
    GameObject* third = E().Instantiate(*first);
    // The original is moved to 0.75 while the new copy starts at 0, so after one step their poses
    // differ clearly, and a copy still bound to the original's children would spoil one of them.
    first->Get<engine::Animator>()->Play("Wave", 0, 0.75f);
    Step();
    float dt = float(STEP);
    ExpectWave(first, 0.75f + dt, "original after its Play");
    ExpectWave(third, dt, "copy of a live runner starts afresh");
}

}  // namespace
