/*
 * Drives the input system through queued events and checks the device state that each Step leaves
 * behind. Events enter through the Queue calls or a parsed script, stay invisible until Step
 * applies them, and are then read back through the keyboard, mouse and touchscreen. Edge flags
 * such as WentDown last for the one frame that applied the event, while held state and positions
 * carry over, so the number of Step calls between queueing and checking matters. The later tests
 * cover absent devices, scripted events against queued ones, and text entry that takes key presses
 * away from the keyboard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "support/SceneTestContext.h"

using engine::InputEvent;
using engine::InputScript;
using engine::InputSystem;
using engine::Key;
using engine::MouseButton;
using engine::Touchscreen;
using engine::Vec2;

namespace {

class InputSystemTest : public testsupport::SceneTestContext {
protected:
    InputSystem& In() { return E().Get<InputSystem>(); }
    // Dereferences the device pointer, so use it only while a keyboard is attached; GetKeyboard
    // returns null after SetDevices has taken it away.
    const engine::Keyboard& Keys() { return *In().GetKeyboard(); }
    const engine::Mouse& Pointer() { return *In().GetMouse(); }
    const Touchscreen::Touch& Touch() { return In().GetTouchscreen()->Primary(); }
    // A failed ASSERT returns from this helper alone: the test is marked as failed with the
    // parser's message, but its body goes on without a script.
    void RunScript(const std::string& text) {
        std::string error;
        auto script = InputScript::Parse(text, error);
        ASSERT_TRUE(script) << error;
        In().LoadScript(*script);
    }
};

TEST_F(InputSystemTest, KeyEdgesBelongToTheFrameTheEventArrivedIn) {
    In().QueueKey(Key::W, true);
    EXPECT_FALSE(Keys().IsDown(Key::W));  // nothing happens before the input step
    Step();
    EXPECT_TRUE(Keys().IsDown(Key::W));
    EXPECT_TRUE(Keys().WentDown(Key::W));
    EXPECT_FALSE(Keys().IsDown(Key::A));

    In().QueueKey(Key::W, true);  // key repeat while held
    Step();
    EXPECT_TRUE(Keys().IsDown(Key::W));
    // The edge comes from a change of state, not from the event: W was already down, so the repeat
    // raises none.
    EXPECT_FALSE(Keys().WentDown(Key::W));

    In().QueueKey(Key::W, false);
    Step();
    EXPECT_FALSE(Keys().IsDown(Key::W));
    EXPECT_TRUE(Keys().WentUp(Key::W));
    // A step with nothing queued shows that the passing of a frame clears the edge, not the next
    // event.
    Step();
    EXPECT_FALSE(Keys().WentUp(Key::W));
}

TEST_F(InputSystemTest, PressAndReleaseInOneFrameShowBothEdges) {
    In().QueueKey(Key::Space, true);
    In().QueueKey(Key::Space, false);
    In().QueueMouseButton(MouseButton::Left, true);
    In().QueueMouseButton(MouseButton::Left, false);
    In().QueueTouch(true, {10, 20});
    In().QueueTouch(false, {12, 24});
    Step();

    EXPECT_TRUE(Keys().WentDown(Key::Space));
    EXPECT_TRUE(Keys().WentUp(Key::Space));
    EXPECT_FALSE(Keys().IsDown(Key::Space));
    EXPECT_TRUE(Pointer().WentDown(MouseButton::Left));
    EXPECT_TRUE(Pointer().WentUp(MouseButton::Left));
    EXPECT_FALSE(Pointer().IsDown(MouseButton::Left));
    EXPECT_TRUE(Touch().wentDown);
    EXPECT_TRUE(Touch().wentUp);
    EXPECT_FALSE(Touch().isDown);
    // The start comes from the press and the position from the lift. They lie (2, 4) apart, about
    // 4.5 units, near enough to count as a tap.
    EXPECT_EQ(Touch().startPosition, (Vec2{10, 20}));
    EXPECT_EQ(Touch().position, (Vec2{12, 24}));
    EXPECT_TRUE(In().GetTouchscreen()->Tapped());

    Step();
    EXPECT_FALSE(Keys().WentDown(Key::Space) || Keys().WentUp(Key::Space));
    EXPECT_FALSE(Touch().wentDown || Touch().wentUp || In().GetTouchscreen()->Tapped());
}

TEST_F(InputSystemTest, MouseTracksPositionButtonsAndWheelOfThisFrame) {
    In().QueueMouseMove({100, 200});
    In().QueueMouseButton(MouseButton::Right, true);
    In().QueueWheel(1.5f);
    In().QueueWheel(-0.5f);
    Step();
    EXPECT_EQ(Pointer().Position(), (Vec2{100, 200}));
    EXPECT_TRUE(Pointer().IsDown(MouseButton::Right));
    EXPECT_FALSE(Pointer().IsDown(MouseButton::Left));
    // Wheel events of one frame add up: 1.5 - 0.5 = 1.0. The next frame has none and reads 0.
    EXPECT_FLOAT_EQ(Pointer().WheelDelta(), 1.0f);

    // A scripted button event carries its position and moves the pointer before pressing.
    In().Queue(InputEvent::ForMouseButton(MouseButton::Middle, true, {5, 6}));
    Step();
    EXPECT_EQ(Pointer().Position(), (Vec2{5, 6}));
    EXPECT_TRUE(Pointer().WentDown(MouseButton::Middle));
    EXPECT_FLOAT_EQ(Pointer().WheelDelta(), 0.0f);
    EXPECT_TRUE(Pointer().IsDown(MouseButton::Right));
}

TEST_F(InputSystemTest, TouchKeepsWhereAndWhenItStartedAndNeverMovesTheMouse) {
    Step(3);
    In().QueueTouch(true, {10, 10});
    Step();
    // Read after Step, because a touch is stamped with the time of the frame that applies it, not
    // the moment it was queued.
    const double downAt = E().time.realTime;
    EXPECT_TRUE(Touch().isDown);
    EXPECT_TRUE(Touch().wentDown);
    EXPECT_DOUBLE_EQ(Touch().startTime, downAt);

    In().QueueTouchMove({40, 90});
    Step();
    EXPECT_EQ(Touch().position, (Vec2{40, 90}));
    EXPECT_EQ(Touch().startPosition, (Vec2{10, 10}));
    EXPECT_FALSE(Touch().wentDown);

    In().QueueTouch(false, {50, 100});
    Step();
    EXPECT_TRUE(Touch().wentUp);
    EXPECT_FALSE(Touch().isDown);
    EXPECT_EQ(Touch().position, (Vec2{50, 100}));
    EXPECT_EQ(Touch().startPosition, (Vec2{10, 10}));
    EXPECT_DOUBLE_EQ(Touch().startTime, downAt);

    In().QueueTouchMove({0, 0});  // a lifted finger has no position to move
    Step();
    EXPECT_EQ(Touch().position, (Vec2{50, 100}));
    // The mouse still reads the origin although the finger went to (10, 10), (40, 90) and (50,
    // 100).
    EXPECT_EQ(Pointer().Position(), (Vec2{0, 0}));
    EXPECT_FALSE(Pointer().IsDown(MouseButton::Left));
}

// One touch from press to lift. The press is at (100, 100) in each case, so liftAt alone sets the
// distance moved.
struct TapCase {
    const char* name;
    double holdSeconds;
    Vec2 liftAt;
    bool tapped;
};

TEST_F(InputSystemTest, TapNeedsAShortHoldAndASmallMove) {
    // The distance limit is inclusive: lifting at y 120 is 20 units away and still taps, 121 is 21
    // away and does not. The longest hold that taps lies somewhere between 0.1 and 0.6 seconds.
    const std::vector<TapCase> cases = {
        {"quick and still", 0.1, {100, 100}, true},
        {"moved exactly the limit", 0.1, {100, 120}, true},
        {"moved too far", 0.1, {100, 121}, false},
        {"held too long", 0.6, {100, 100}, false},
    };
    for (const auto& c : cases) {
        In().QueueTouch(true, {100, 100});
        Step();
        // The press has been applied by now, so this time counts towards the hold.
        Simulate(c.holdSeconds);
        In().QueueTouch(false, c.liftAt);
        Step();
        EXPECT_TRUE(Touch().wentUp) << c.name;
        EXPECT_EQ(In().GetTouchscreen()->Tapped(), c.tapped) << c.name;
    }
}

TEST_F(InputSystemTest, AbsentDevicesAreNullAndComeBackEmpty) {
    EXPECT_TRUE(In().GetKeyboard() && In().GetMouse() && In().GetTouchscreen());
    // Leaves a key and a finger down, so there is held state to lose when the devices go.
    In().QueueKey(Key::A, true);
    In().QueueTouch(true, {1, 1});
    Step();

    In().SetDevices(false, true, false);
    EXPECT_EQ(In().GetKeyboard(), nullptr);
    EXPECT_EQ(In().GetTouchscreen(), nullptr);
    ASSERT_NE(In().GetMouse(), nullptr);
    In().QueueKey(Key::D, true);  // dropped: no keyboard to take it
    In().QueueMouseMove({7, 8});
    Step();
    EXPECT_EQ(Pointer().Position(), (Vec2{7, 8}));

    In().SetDevices(true, true, true);
    Step();
    // A was held when the keyboard went and D was queued while it was gone; neither may show up on
    // the new one.
    EXPECT_FALSE(Keys().IsDown(Key::A));
    EXPECT_FALSE(Keys().IsDown(Key::D));
    EXPECT_FALSE(Touch().isDown);
}

TEST_F(InputSystemTest, ScriptEventsArriveOnTheirFrame) {
    // Each script line starts with the frame it belongs to. "press" stands for a down on that
    // frame and an up on the next.
    RunScript("1 key w down\n3 press a\n3 mouse move 9 9\n");
    Step();
    EXPECT_EQ(E().time.frame, 1);
    EXPECT_TRUE(Keys().WentDown(Key::W));
    Step();
    EXPECT_FALSE(Keys().IsDown(Key::A));
    Step();
    EXPECT_TRUE(Keys().WentDown(Key::A));
    EXPECT_EQ(Pointer().Position(), (Vec2{9, 9}));
    // The last written line has been reached, but the release that "press a" puts on frame 4 is
    // still to come.
    EXPECT_TRUE(In().ScriptPending());
    Step();
    EXPECT_TRUE(Keys().WentUp(Key::A));
    EXPECT_FALSE(In().ScriptPending());
}

TEST_F(InputSystemTest, ScriptLoadedLateSkipsFramesAlreadyBegun) {
    Step(5);
    RunScript("2 key w down\n5 key s down\n7 key a down\n");
    // This is frame 6. The entries for 2 and 5 are skipped rather than delivered late, and the one
    // for 7 waits for the step after.
    Step();
    EXPECT_FALSE(Keys().IsDown(Key::W));
    EXPECT_FALSE(Keys().IsDown(Key::S));
    Step();
    EXPECT_TRUE(Keys().WentDown(Key::A));
}

TEST_F(InputSystemTest, ScriptEventsFollowEventsQueuedBeforeTheFrame) {
    RunScript("1 key w up\n");
    In().QueueKey(Key::W, true);
    Step();
    // Order decides the result: were the scripted release applied first, it would find W up, and
    // the queued press would then leave the key held.
    EXPECT_TRUE(Keys().WentDown(Key::W));
    EXPECT_TRUE(Keys().WentUp(Key::W));
    EXPECT_FALSE(Keys().IsDown(Key::W));
}

TEST_F(InputSystemTest, TextEntryTakesKeyPressesAndTextButLetsReleasesThrough) {
    struct Switch {
        bool on;
        Vec2 at, size;
    };
    std::vector<Switch> switches;
    In().SetTextInputHook([&](bool on, Vec2 at, Vec2 size) { switches.push_back({on, at, size}); });
    ASSERT_EQ(switches.size(), 1u) << "told the state at once";
    EXPECT_FALSE(switches[0].on) << "off until a field asks";

    In().QueueKey(Key::D, true);  // held from before the field took the focus
    In().QueueText("dropped");    // nothing is being edited yet
    Step();
    EXPECT_TRUE(In().Typed().empty());

    In().StartTextInput({10, 20}, {300, 60});
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_TRUE(switches[1].on);
    EXPECT_EQ(switches[1].at, (Vec2{10, 20}));
    EXPECT_EQ(switches[1].size, (Vec2{300, 60}));
    // One frame has passed, so entries for frame 2 arrive on the next Step.
    RunScript(
        "2 key w down\n2 text w跑\n2 key backspace down\n2 key backspace down\n"
        "2 key d up\n3 key w up\n");
    Step();
    EXPECT_FALSE(Keys().WentDown(Key::W)) << "no game control sees a key typed into a field";
    EXPECT_FALSE(Keys().IsDown(Key::W));
    EXPECT_TRUE(Keys().WentUp(Key::D)) << "a key held from before is let go";
    const std::vector<InputEvent> typed{
        InputEvent::ForKey(Key::W, true), InputEvent::ForText("w跑"),
        InputEvent::ForKey(Key::Backspace, true), InputEvent::ForKey(Key::Backspace, true)};
    EXPECT_EQ(In().Typed(), typed) << "in order, each press of a held key counted";
    Step();
    EXPECT_TRUE(In().Typed().empty()) << "typing belongs to one frame";
    // The keyboard never saw W go down, so the release let through on frame 3 makes no edge.
    EXPECT_FALSE(Keys().WentUp(Key::W));

    In().StopTextInput();
    In().StopTextInput();
    EXPECT_EQ(switches.size(), 3u) << "stopping twice tells the window once";
    EXPECT_FALSE(switches[2].on);
    In().QueueKey(Key::W, true);
    In().QueueText("w");
    Step();
    EXPECT_TRUE(Keys().WentDown(Key::W));
    EXPECT_TRUE(In().Typed().empty());
    // The hook holds the local vector by reference, so it is detached before that vector goes out
    // of scope.
    In().SetTextInputHook(nullptr);
}

}  // namespace
