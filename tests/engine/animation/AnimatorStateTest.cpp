/*
 * Drives the Animator's state machine with small controllers and reads the result through
 * CurrentState, IsInState, IsTriggerSet and NormalizedTime. A trigger set with SetTrigger waits by
 * name until a frame finds a matching transition, which consumes it, while Play changes the state
 * within the call. Transitions are tried in list order, "*" stands for any current state, and one
 * without a trigger fires when its state ends. The tests also cover unknown states, other layers,
 * absent or empty controllers, and controllers replaced or extended while running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AnimatorFixture.h"
#include "engine/animation/Animator.h"

using engine::AnimatorController;
using engine::Component;
using engine::LogLevel;
using engine::Ref;

namespace {

class AnimatorStateTest : public animtest::AnimatorFixture {
protected:
    /// Idle -go-> Run -jump-> Jump, any -reset-> Idle.
    static std::shared_ptr<AnimatorController> Locomotion() {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Idle");
        c->AddState("Run");
        // Jump does not loop and has no exit of its own, so only the any-state "reset" leads out
        // of it.
        c->AddState("Jump", 0.5f, false);
        c->AddTransition("Idle", "Run", "go");
        c->AddTransition("Run", "Jump", "jump");
        c->AddTransition("*", "Idle", "reset");
        return c;
    }

    // Lists the pending triggers in the fixed order go, jump, reset, so that a row can compare
    // them with a plain list.
    std::vector<std::string> SetTriggers() const {
        std::vector<std::string> out;
        for (const char* t : {"go", "jump", "reset"}) {
            if (animator->IsTriggerSet(t)) out.push_back(t);
        }
        return out;
    }
};

/// Sets a trigger from its own per-frame callback, as game code does.
class TriggerInFrame : public Component {
public:
    Ref<engine::Animator> target;
    std::string trigger;
    void OnFrame() override {
        // The exchange empties the name as it is passed on, so the trigger is set in one frame
        // only. Nothing happens when the target reference yields null.
        if (auto* a = target.Get(); a && !trigger.empty())
            a->SetTrigger(std::exchange(trigger, {}));
    }
};

TEST_F(AnimatorStateTest, TriggersMoveBetweenStatesAndAreConsumed) {
    MakeRunner(Locomotion());
    struct Row {
        const char* set;
        const char* state;
        std::vector<std::string> stillSet;
    };
    // The rows run on one animator and depend on their order. The "go" set in Jump is still
    // pending when "reset" leads to Idle, and it takes the following frame to move on to Run.
    const Row rows[] = {
        {"go", "Run", {}},         {"jump", "Jump", {}},
        {"go", "Jump", {"go"}},     // no way out of Jump on "go": it waits
        {"reset", "Idle", {"go"}},  // one transition per frame
        {"", "Run", {}},            // the waiting "go" fires from Idle
    };
    for (const Row& row : rows) {
        if (*row.set) animator->SetTrigger(row.set);
        Step();
        EXPECT_EQ(animator->CurrentState(), row.state) << "after '" << row.set << "'";
        EXPECT_EQ(SetTriggers(), row.stillSet) << "after '" << row.set << "'";
    }
}

TEST_F(AnimatorStateTest, TriggerSetDuringTheFrameIsTakenThatFrame) {
    MakeRunner(Locomotion());
    auto* setter = E().CreateObject("Input")->Add<TriggerInFrame>();
    setter->target = animator;
    setter->trigger = "go";
    // One Step must be enough. An animator that checked its triggers before the setter's callback
    // had run would still be in Idle.
    Step();
    EXPECT_TRUE(animator->IsInState("Run"));
    EXPECT_FALSE(animator->IsTriggerSet("go"));
}

TEST_F(AnimatorStateTest, UnmatchedTriggerStaysSetUntilReset) {
    MakeRunner(Locomotion());
    animator->SetTrigger("jump");
    animator->SetTrigger("jump");  // twice is still one trigger
    // Idle has no transition on "jump", so ten frames pass without consuming or dropping the
    // trigger.
    Step(10);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_TRUE(animator->IsTriggerSet("jump"));

    animator->ResetTrigger("jump");
    EXPECT_FALSE(animator->IsTriggerSet("jump"));
    animator->SetTrigger("go");
    // Run does leave on "jump", so a trigger that had survived the reset would carry the animator
    // on to Jump within these frames.
    Step(5);
    EXPECT_TRUE(animator->IsInState("Run")) << "a reset trigger must not fire Run -> Jump";

    animator->SetTrigger("jump");
    Step();
    EXPECT_TRUE(animator->IsInState("Jump"));
    // Jump has no exit on "jump", so this second set stays pending, which shows that the first was
    // used up by entering Jump.
    animator->SetTrigger("jump");
    animator->ResetTrigger("go");  // resetting an unset trigger is harmless
    Step();
    EXPECT_TRUE(animator->IsTriggerSet("jump")) << "one set was consumed, the next waits";
}

TEST_F(AnimatorStateTest, AnyStateTransitionsFollowListOrder) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle");
    c->AddState("Run");
    c->AddState("Slide", 0.3f, false);
    c->AddState("Hit", 0.2f, false);
    c->AddTransition("Run", "Slide", "duck");
    c->AddTransition("*", "Hit", "duck");
    c->AddTransition("*", "Hit", "hurt");
    // Without a trigger name the transition waits for the end of its source state. Slide lasts 0.3
    // s and Hit 0.2 s, which is why the rows below wait 0.35 and 0.25 s to see them leave.
    c->AddTransition("Slide", "Run");
    c->AddTransition("*", "Idle");
    MakeRunner(c);

    struct Row {
        const char* start;
        const char* trigger;
        double seconds;
        const char* expected;
    };
    const Row rows[] = {
        {"Idle", "hurt", 0, "Hit"},  {"Run", "hurt", 0, "Hit"},
        {"Run", "duck", 0, "Slide"},  // the Run entry comes first in the list
        {"Idle", "duck", 0, "Hit"},  {"Hit", "", 0.1, "Hit"},
        {"Hit", "", 0.25, "Idle"},   // any-state exit at the end of Hit
        {"Slide", "", 0.35, "Run"},  // Slide's own exit is listed before the any-state one
        {"Idle", "", 1.5, "Idle"},   // no any-state exit into the state itself
    };
    for (const Row& row : rows) {
        // Play puts each row at the start of its own state, whatever the row before it ended in.
        animator->Play(row.start);
        if (*row.trigger) animator->SetTrigger(row.trigger);
        row.seconds > 0 ? Simulate(row.seconds) : Step();
        EXPECT_EQ(animator->CurrentState(), row.expected)
            << row.start << " + '" << row.trigger << "' after " << row.seconds << " s";
        // A trigger left pending would fire in the next row and change its result.
        animator->ResetTrigger("duck");
        animator->ResetTrigger("hurt");
    }
    // Relies on the last row having played Idle for 1.5 s. Idle lasts 1 s, so an any-state exit
    // back into itself would have restarted it and left about 0.5 here.
    EXPECT_GT(animator->NormalizedTime(), 1.4f) << "Idle ran on without restarting";
}

TEST_F(AnimatorStateTest, AnyStateTriggerRestartsTheStateItPointsAt) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Hit", 1, false);
    c->AddTransition("*", "Hit", "hurt");
    MakeRunner(c);
    Simulate(0.5);
    // A triggered any-state transition may enter the state it is already in, unlike one that fires
    // at the end. The time falls from about 0.5 to the start.
    animator->SetTrigger("hurt");
    Step();
    EXPECT_TRUE(animator->IsInState("Hit"));
    EXPECT_LT(animator->NormalizedTime(), 0.01f);
}

TEST_F(AnimatorStateTest, ExitTimeLeavesAtTheEndOfTheState) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Next");
    c->AddState("Once", 0.25f, false);
    c->AddState("Cycle", 0.25f, true);
    c->AddState("Hold", 0.25f, false);
    c->AddTransition("Once", "Next");
    c->AddTransition("Cycle", "Next");
    MakeRunner(c);

    struct Row {
        const char* start;
        double seconds;
        const char* expected;
        float normalized;  // < 0: not checked
    };
    // The waits lie 0.05 s on either side of the 0.25 s end, so a small timing error cannot decide
    // a row. After 0.2 s the normalized time is 0.2 / 0.25 = 0.8.
    const Row rows[] = {
        {"Once", 0.2, "Once", 0.2f / 0.25f},
        {"Once", 0.3, "Next", -1},
        {"Cycle", 0.2, "Cycle", -1},
        {"Cycle", 0.3, "Next", -1},  // a looping state leaves after its first pass
        {"Hold", 1.0, "Hold", 1},    // no way out: holds its end
    };
    for (const Row& row : rows) {
        animator->Play(row.start);
        Simulate(row.seconds);
        EXPECT_EQ(animator->CurrentState(), row.expected) << row.start << " " << row.seconds;
        if (row.normalized >= 0) {
            EXPECT_NEAR(animator->NormalizedTime(), row.normalized, 0.02f) << row.start;
        }
    }
}

// No frame is stepped anywhere in this test, so each value read is the direct effect of the Play
// before it.
TEST_F(AnimatorStateTest, PlayJumpsAtOnce) {
    MakeRunner(Locomotion());
    EXPECT_EQ(animator->CurrentState(), "Idle");

    animator->Play("Jump", 0, 0.5f);
    EXPECT_TRUE(animator->IsInState("Jump"));
    EXPECT_FALSE(animator->IsInState("Idle"));
    EXPECT_EQ(animator->CurrentState(), "Jump");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);

    animator->Play("Jump", 0, 3);  // past the end of a non-looping state: its end
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1);
    // The whole part of the normalized time counts finished passes: 2.5 means two passes and half
    // of the third. A state that does not loop is clamped to 1 instead.
    animator->Play("Run", 0, 2.5f);  // looping states count their passes
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 2.5f);
}

TEST_F(AnimatorStateTest, PlayOfAnUnknownStateWarnsAndChangesNothing) {
    MakeRunner(Locomotion());
    animator->Play("Run", 0, 0.25f);
    animator->Play("Sprint");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Sprint"));
    // The failed Play leaves both the state and its position alone, so Run remains at 0.25.
    EXPECT_EQ(animator->CurrentState(), "Run");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.25f);
}

TEST_F(AnimatorStateTest, OtherLayersWarnOnceAndActAsLayerZero) {
    MakeRunner(Locomotion());
    // Three calls name three different layers other than 0. All of them act on the one state
    // machine, and the warning is given once, not once per layer or per method.
    animator->Play("Run", 2);
    EXPECT_TRUE(animator->IsInState("Run", 1));
    EXPECT_EQ(animator->CurrentState(3), "Run");
    int warnings = 0;
    for (const auto& line : log.Lines()) warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "layer"));
}

TEST_F(AnimatorStateTest, WithoutAControllerNothingHappens) {
    engine::GameObject* runner = MakeRunner(nullptr);
    Step(3);
    EXPECT_EQ(animator->CurrentState(), "");
    EXPECT_FALSE(animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0);
    // The requested name is reported even when there is no controller to search.
    animator->Play("Idle");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Idle"));
    EXPECT_EQ(Part(runner, "Body").LocalPosition(), (engine::Vec3{0, 1.5f, 0}));

    auto empty = std::make_shared<AnimatorController>();  // no states at all
    // The transition's target does not exist in this controller, so the trigger must not bring the
    // animator into any state.
    empty->AddTransition("*", "Idle", "go");
    animator->controller = empty;
    animator->SetTrigger("go");
    Step(3);
    EXPECT_EQ(animator->CurrentState(), "");
}

TEST_F(AnimatorStateTest, ControllerSetLaterStartsInItsStartState) {
    MakeRunner(nullptr);
    auto c = Locomotion();
    c->defaultState = "Run";
    animator->controller = c;
    // The start state is already known when asked for, without waiting for a frame to pick up the
    // new controller.
    EXPECT_EQ(animator->CurrentState(), "Run") << "reported before the first frame";
    Simulate(0.5);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 0.01f);

    auto other = Locomotion();
    other->defaultState = "Flying";  // unknown: the first state, and one warning
    // The old controller was half a second into Run. The replacement must drop that time as well
    // as the state, although both controllers use the same state names.
    animator->controller = other;
    Step();
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_LT(animator->NormalizedTime(), 0.01f) << "a new controller starts from the top";
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Flying"));
}

TEST_F(AnimatorStateTest, StatesAddedToARunningControllerCanBeEntered) {
    auto c = Locomotion();
    engine::GameObject* runner = MakeRunner(c);
    Step();
    // The animator has already run a frame with this controller, so the new state and its track
    // have to be picked up afterwards.
    engine::AnimState& wave = c->AddState("Wave");
    wave.AddTrack("Body", animtest::Property::LocalPosition, animtest::Hold(3));
    c->AddTransition("Idle", "Wave", "wave", 0.2f);
    animator->SetTrigger("wave");
    // Half a second covers the switch frame and the whole 0.2 s blend, so Body has reached the
    // held x of 3.
    Step(Frames(0.5));
    EXPECT_TRUE(animator->IsInState("Wave"));
    EXPECT_NEAR(Part(runner, "Body").LocalPosition().x, 3, 1e-3f);
}

}  // namespace
