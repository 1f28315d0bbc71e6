/*
 * Covers how the runner answers input and how its motion, speed and score develop over time.
 * Swipes enter through the input system where press and release order matters; other tests call
 * the handlers through the probe and then step frames. Pausing works through the global time
 * scale, so several tests check that a swipe cut off by a pause or a disable leaves no trace. Most
 * motion tests first end the start invincibility and let the runner settle, since jumps and slides
 * depend on being grounded.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerFixture.h"
#include "engine/core/Time.h"
#include "game/Parkour/HighScoreManager.h"
#include "game/Parkour/ShopManager.h"

using P = PlayerControllerProbe;

namespace {

// A swipe counts only above 30 pixels on its larger axis: 30 does nothing, 31 does. With equal
// axes, as in {50, 50}, neither wins and nothing happens. Positive y means up.
TEST_F(RunnerTest, SwipesChangeLanesJumpOrSlideByTheirDominantAxis) {
    struct Case {
        const char* what;
        engine::Vec2 delta;
        int lane;
        bool jumped;
        bool slid;
    };
    const Case cases[] = {
        {"30 px right: nothing", {30, 0}, 1, false, false},
        {"31 px right: a lane", {31, 0}, 2, false, false},
        {"31 px left: a lane", {-31, 5}, 0, false, false},
        {"diagonal: nothing", {50, 50}, 1, false, false},
        {"31 px up: jump", {3, 31}, 1, true, false},
        {"31 px down: slide", {0, -31}, 1, false, true},
        {"tap: nothing", {0, 0}, 1, false, false},
    };
    EndStartInvincibility();
    Step(10);  // settle on the ground
    for (const Case& c : cases) {
        runner->currentLane = 1;
        P::IsSliding(*runner) = false;
        // The lane was just put back to the middle, and these frames let the runner move there and
        // be grounded before the next swipe.
        Step(60);
        ASSERT_TRUE(cc->IsGrounded()) << c.what;
        Swipe({200, 400}, engine::Vec2{200, 400} + c.delta);
        EXPECT_EQ(runner->currentLane, c.lane) << c.what;
        // A jump starts at 10 and loses a little in the frame of the swipe, while a grounded
        // runner is not rising. The limit of 5 lies clearly between the two.
        EXPECT_EQ(P::VerticalVelocity(*runner) > 5, c.jumped) << c.what;
        EXPECT_EQ(P::IsSliding(*runner), c.slid) << c.what;
        Step(80);  // land and finish any slide
    }
}

// Lanes run from 0 to 2, and a step past either end is dropped. The table then switches off one
// condition at a time, so each one alone must block the lane change.
TEST_F(RunnerTest, LanesClampAndAreIgnoredWhilePausedOffOrDisabled) {
    Step();
    runner->currentLane = 2;
    P::OnRight(*runner);
    EXPECT_EQ(runner->currentLane, 2);
    runner->currentLane = 0;
    P::OnLeft(*runner);
    EXPECT_EQ(runner->currentLane, 0);

    struct Case {
        const char* what;
        float timeScale;
        bool controllerOn;
        bool runnerEnabled;
    };
    // A scale of 0.05 is not a full stop but still counts as paused.
    for (const Case& c : {Case{"paused", 0.05f, true, true}, Case{"controller off", 1, false, true},
                          Case{"runner disabled", 1, true, false}}) {
        runner->currentLane = 1;
        E().time.scale = c.timeScale;
        cc->SetEnabled(c.controllerOn);
        runner->SetEnabled(c.runnerEnabled);
        P::OnRight(*runner);
        EXPECT_EQ(runner->currentLane, 1) << c.what;
        E().time.scale = 1;
        cc->SetEnabled(true);
        runner->SetEnabled(true);
    }
}

// The press at x = 100 falls into the pause and the release at x = 300 comes after it. The 200
// pixels between them would be a clear swipe if the press had been kept.
TEST_F(RunnerTest, ASwipeWhosePressCameWhilePausedDoesNothing) {
    EndStartInvincibility();
    P::TogglePause(*runner);
    auto& input = E().Get<engine::InputSystem>();
    input.QueueMouseMove({100, 100});
    input.QueueMouseButton(engine::MouseButton::Left, true);
    Step();
    P::TogglePause(*runner);
    input.QueueMouseMove({300, 100});
    input.QueueMouseButton(engine::MouseButton::Left, false);
    Step();
    EXPECT_EQ(runner->currentLane, 1);
}

// The first press is seen, but its release is lost while the runner is stopped. A stale start at x
// = 100 would turn the last release at x = 400 into a swipe of 300 pixels. The same sequence runs
// once with a pause and once with a disable.
TEST_F(RunnerTest, ASwipeInterruptedByAPauseOrADisableDoesNothing) {
    EndStartInvincibility();
    auto& input = E().Get<engine::InputSystem>();
    for (bool viaDisable : {false, true}) {
        auto stop = [&](bool on) {
            if (viaDisable) {
                // The pause can only be toggled, so it is toggled just when the current state
                // differs from the wanted one. Calling stop twice with the same value changes
                // nothing.
                runner->SetEnabled(!on);
            } else if ((engine::GameTime::Scale() < 0.1f) != on) {
                P::TogglePause(*runner);
            }
        };
        input.QueueMouseMove({100, 100});
        input.QueueMouseButton(engine::MouseButton::Left, true);
        Step();  // the press is seen, then the game stops before its release
        stop(true);
        input.QueueMouseButton(engine::MouseButton::Left, false);
        Step();
        input.QueueMouseMove({400, 100});
        input.QueueMouseButton(engine::MouseButton::Left, true);
        Step();  // a press the runner cannot see (the overlay's, say)
        stop(false);
        input.QueueMouseButton(engine::MouseButton::Left, false);
        Step();  // its release comes once the runner runs again
        EXPECT_EQ(runner->currentLane, 1) << (viaDisable ? "disabled" : "paused");
        runner->currentLane = 1;
    }
}

TEST_F(RunnerTest, LaneChangeEasesSidewaysAndSnaps) {
    EndStartInvincibility();
    P::OnRight(*runner);
    Step();
    const float firstX = runnerObject->transform.Position().x;
    // The gap to the right lane is 3, and the first frame covers 15 times the frame length of it.
    EXPECT_NEAR(firstX, 3 * STEP * 15, 1e-3f) << "covers 15 x dt of the gap per frame";
    Simulate(1.0);
    // Exact equality holds only because the runner snaps to the lane at the end; easing by a share
    // of the remaining gap would merely come close.
    EXPECT_EQ(runnerObject->transform.Position().x, 3.0f);
}

// Measures one whole jump frame by frame. With a start speed of 10, both numbers fit a steady pull
// of 25: the height is 10 * 10 / (2 * 25) = 2 and the time is 2 * 10 / 25 = 0.8 s.
TEST_F(RunnerTest, JumpRisesAboutTwoAndLandsAfterAboutPointEightSeconds) {
    EndStartInvincibility();
    Step(20);
    ASSERT_TRUE(cc->IsGrounded());
    const float groundY = Y();
    P::OnJump(*runner);
    float top = groundY;
    int frames = 0;
    // The body has to run before the test, because the runner is still grounded until the first
    // frame moves it.
    do {
        Step();
        top = std::max(top, Y());
        ++frames;
    } while (!cc->IsGrounded() && frames < 500);
    EXPECT_NEAR(top - groundY, 2.0f, 0.1f);
    EXPECT_NEAR(frames * STEP, 0.8, 0.05);
    // All three triggers can be checked after the landing, because the fixture's animator has no
    // transition that would use them up.
    EXPECT_TRUE(anim->IsTriggerSet("Jump"));
    EXPECT_TRUE(anim->IsTriggerSet("Land"));
    EXPECT_TRUE(anim->IsTriggerSet("Grounded"));
}

TEST_F(RunnerTest, JumpAndSlideRulesInTheAir) {
    EndStartInvincibility();
    Step(20);
    P::OnJump(*runner);
    Step(10);
    // The 3 is a marker: a jump that was wrongly accepted would replace it with 10.
    P::VerticalVelocity(*runner) = 3;
    P::OnJump(*runner);
    EXPECT_FLOAT_EQ(P::VerticalVelocity(*runner), 3) << "no jump in the air without a slide";

    P::OnSlide(*runner);
    EXPECT_FLOAT_EQ(P::VerticalVelocity(*runner), -5) << "fast fall starts at half the jump force";
    EXPECT_TRUE(P::IsFastFalling(*runner));
    EXPECT_FALSE(P::IsSliding(*runner));
    int frames = 0;
    // No slide may show in any frame of the fall, since the capsule is to shrink only on the
    // ground. The cap of 300 frames ends the loop if the runner never lands.
    while (!cc->IsGrounded() && frames++ < 300) {
        EXPECT_FALSE(P::IsSliding(*runner));
        Step();
    }
    EXPECT_TRUE(P::IsSliding(*runner)) << "the slide starts on the landing frame";
    EXPECT_FALSE(P::IsFastFalling(*runner));
    EXPECT_FLOAT_EQ(cc->height, 0.6f);
    // The centre is half of the height both times, 0.3 of 0.6 and 0.9 of 1.8, so the bottom stays
    // at the object's origin and the runner neither sinks nor hops.
    EXPECT_NEAR(cc->center.y, 0.3f, 1e-5f) << "the capsule's bottom stays put";

    P::OnSlide(*runner);
    EXPECT_TRUE(P::IsSliding(*runner)) << "a slide while sliding is ignored";
    P::OnJump(*runner);
    EXPECT_FALSE(P::IsSliding(*runner)) << "a jump ends the slide";
    EXPECT_FLOAT_EQ(cc->height, 1.8f);
    EXPECT_FLOAT_EQ(P::VerticalVelocity(*runner), 10);
}

// The two checks at 0.55 s and 0.65 s bracket the duration of a slide, and the last one makes sure
// the capsule is full height again.
TEST_F(RunnerTest, SlideEndsAfterItsDuration) {
    EndStartInvincibility();
    Step(20);
    P::OnSlide(*runner);
    ASSERT_TRUE(P::IsSliding(*runner));
    Simulate(0.55);
    EXPECT_TRUE(P::IsSliding(*runner));
    Simulate(0.1);
    EXPECT_FALSE(P::IsSliding(*runner));
    EXPECT_FLOAT_EQ(cc->height, 1.8f);
}

// The jump is accepted during the pause, but the height must not change until time runs again.
TEST_F(RunnerTest, ASwipeUpWhilePausedJumpsAtTheResume) {
    EndStartInvincibility();
    Step(20);
    const float y = Y();
    P::TogglePause(*runner);
    P::OnJump(*runner);
    Step(20);
    EXPECT_FLOAT_EQ(Y(), y) << "nothing moves while paused";
    P::TogglePause(*runner);
    Step(20);
    EXPECT_GT(Y(), y + 0.5f);
}

TEST_F(RunnerTest, SpeedRampsWithTheSquareOfTime) {
    Step();
    struct Case {
        float seconds, speed;
    };
    // The values fit 10 + 8 * (t / 300)^2, held at 18 from 300 s on. Halfway, at 150 s, a quarter
    // of the 8 is added, which gives 12.
    for (const Case& c : {Case{0, 10}, Case{150, 12}, Case{300, 18}, Case{600, 18}}) {
        // UpdateSpeed adds to the timer, so it is cleared to make `seconds` the full time of each
        // case.
        P::SpeedTimer(*runner) = 0;
        P::UpdateSpeed(*runner, c.seconds);
        EXPECT_NEAR(runner->CurrentForwardSpeed(), c.speed, 1e-4f) << c.seconds;
    }
}

TEST_F(RunnerTest, ScoreLabelAndBest) {
    // Difficulty and best score are stored before the first Step, so the runner starts with them.
    engine::Prefs::SetInt("Difficulty", 0);  // multiplier 1
    HighScoreManager::TrySet(340);
    Step();
    EXPECT_EQ(coinLabel->Text(), "石头: 0");
    const float startZ = P::StartZ(*runner);
    struct Case {
        float run;
        const char* label;
        int stored;
    };
    // A runner behind its start shows 0, and fractions are dropped, so 339.5 reads 339. Reaching
    // 340 only equals the best; 341 beats it, and label and stored value move on together.
    for (const Case& c : {Case{-5, "0米 / 340米", 340}, Case{339.5f, "339米 / 340米", 340},
                          Case{340, "340米 / 340米", 340}, Case{341, "341米 / 341米", 341}}) {
        runnerObject->transform.SetPosition({0, 0.1f, startZ + c.run});
        P::UpdateDistance(*runner);
        EXPECT_EQ(distanceLabel->Text(), c.label);
        EXPECT_EQ(HighScoreManager::Get(), c.stored);
    }
}

TEST_F(RunnerTest, DoubleScoreOnNormalGives240For100Units) {
    ShopManager::SetX2Active(true);
    Step();
    runnerObject->transform.SetPosition({0, 0.1f, P::StartZ(*runner) + 100});
    // Doubling 100 units gives 200, and the remaining factor of 1.2 comes from the difficulty,
    // which this test leaves at its default.
    EXPECT_EQ(runner->CurrentDistance(), 240);
}

TEST_F(RunnerTest, EscapeTogglesPauseAndTheOverlay) {
    engine::GameObject* overlay = E().CreateObject("Overlay");
    overlay->SetActive(false);
    runner->pauseOverlay = overlay;
    Step();
    auto& input = E().Get<engine::InputSystem>();
    input.QueueKey(engine::Key::Escape, true);
    // Press and release arrive in the same frame, and the key must still count as pressed once.
    input.QueueKey(engine::Key::Escape, false);
    Step();
    EXPECT_EQ(engine::GameTime::Scale(), 0);
    EXPECT_TRUE(overlay->ActiveSelf());
    const float z = Z();
    Step(10);
    EXPECT_EQ(Z(), z);
    // Written by hand, so the next Escape shows how a small scale is taken: it resumes at 1
    // instead of pausing.
    E().time.scale = 0.05f;  // any scale below 0.1 counts as paused
    input.QueueKey(engine::Key::Escape, true);
    Step();
    EXPECT_EQ(engine::GameTime::Scale(), 1);
    EXPECT_FALSE(overlay->ActiveSelf());
}

TEST_F(RunnerTest, ResetsTheFreeReviveAtItsFirstFrame) {
    engine::Prefs::SetInt("FreeReviveUsed", 1);
    Step();
    // The fallback of 9 differs from the expected 0, so a missing entry fails the check just as an
    // unchanged 1 does.
    EXPECT_EQ(engine::Prefs::GetInt("FreeReviveUsed", 9), 0);
    EXPECT_EQ(engine::GameTime::Scale(), 1);
    EXPECT_EQ(E().time.targetFrameRate, 144);
}

}  // namespace
