/*
 * Feeds key, mouse and touch events through the InputSystem and checks which action messages a
 * PlayerInput sends to its own object. Each spawned object carries a Listener and a PlayerInput,
 * and the inputs share one binding asset. Messages go out during a Step, so tests queue input,
 * step, and then drain the listener's log with Take. That log adds up until it is taken, so a
 * skipped Take would carry old messages into the next check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "support/SceneTestContext.h"

using engine::Component;
using engine::GameObject;
using engine::InputActionAsset;
using engine::InputSystem;
using engine::Key;
using engine::MouseButton;
using engine::PlayerInput;
using Heard = std::vector<std::string>;

namespace {

/// Writes "<action>@<frame>" for each action message it receives.
class Listener : public Component {
public:
    explicit Listener(bool hearsClick = true) {
        Receive("OnJump", &Listener::Jump);
        Receive("OnSlide", &Listener::Slide);
        Receive("OnLeft", &Listener::Left);
        Receive("OnRight", &Listener::Right);
        // Without this registration the object has no receiver for OnClick, which is how a test
        // gets an input whose clicks nobody handles.
        if (hearsClick) Receive("OnClick", &Listener::Click);
    }
    Heard heard;
    bool stopOnJump = false;

private:
    void Jump() {
        Write("Jump");
        // Runs while the Jump message is being delivered, so PlayerInput is switched off in the
        // middle of sending the frame's actions.
        if (stopOnJump) Get<PlayerInput>()->SetEnabled(false);
    }
    void Slide() { Write("Slide"); }
    void Left() { Write("Left"); }
    void Right() { Write("Right"); }
    void Click() { Write("Click"); }
    void Write(const std::string& action) {
        heard.push_back(action + "@" + std::to_string(GetEngine().time.frame));
    }
};

class PlayerInputTest : public testsupport::SceneTestContext {
protected:
    PlayerInputTest() {
        // Must come before Spawn, which looks the asset up by the name given here.
        engine::InputActionAsset::Register(
            E(), PARKOUR_ASSET_DIR "/InputActions/PlayerIA.inputactions", "PlayerIA");
        player = Spawn("Player");
        listener = player->Get<Listener>();
        input = player->Get<PlayerInput>();
    }

    GameObject* Spawn(const std::string& name, bool hearsClick = true) {
        GameObject* go = E().CreateObject(name);
        go->Add<Listener>(hearsClick);
        go->Add<PlayerInput>()->actions = E().assets.Get<InputActionAsset>("PlayerIA");
        return go;
    }
    InputSystem& In() { return E().Get<InputSystem>(); }
    /// The actions heard since the last call, without their frames.
    Heard Take() {
        Heard names;
        // Cuts at the '@', so "Jump@2" becomes "Jump".
        for (const auto& line : listener->heard) names.push_back(line.substr(0, line.find('@')));
        listener->heard.clear();
        return names;
    }
    // Press and lift are applied in separate steps, so even a zero hold spans a frame boundary.
    // The finger is up again on return.
    void Tap(engine::Vec2 at, double holdSeconds = 0) {
        In().QueueTouch(true, at);
        Step();
        Simulate(holdSeconds);
        In().QueueTouch(false, at);
        Step();
    }

    GameObject* player = nullptr;
    Listener* listener = nullptr;
    PlayerInput* input = nullptr;
};

TEST_F(PlayerInputTest, EachKeySendsItsActionAndOneFrameFollowsBindingOrder) {
    const std::vector<std::pair<Key, std::string>> cases = {
        {Key::W, "Jump"}, {Key::S, "Slide"}, {Key::A, "Left"}, {Key::D, "Right"}};
    for (const auto& [key, action] : cases) {
        In().QueueKey(key, true);
        // Press and release share a frame, so the down edge alone has to trigger the message. It
        // also leaves no key held for the next case.
        In().QueueKey(key, false);
        Step();
        EXPECT_EQ(Take(), Heard{action});
    }
    In().QueueKey(Key::Space, true);  // bound to nothing
    // Queued in the reverse of the expected order, which shows that the bindings set the order of
    // messages and not the arrival of the events.
    for (Key key : {Key::D, Key::A, Key::S, Key::W}) In().QueueKey(key, true);
    Step();
    EXPECT_EQ(Take(), (Heard{"Jump", "Slide", "Left", "Right"}));
}

TEST_F(PlayerInputTest, HoldingAControlSendsOneMessagePerPress) {
    In().QueueKey(Key::W, true);
    In().QueueMouseButton(MouseButton::Left, true);
    Step(10);
    EXPECT_EQ(Take(), (Heard{"Jump", "Click"}));

    In().QueueKey(Key::W, false);
    In().QueueMouseButton(MouseButton::Left, false);
    Step();
    EXPECT_EQ(Take(), Heard{});
    In().QueueKey(Key::W, true);
    Step();
    EXPECT_EQ(Take(), Heard{"Jump"});
}

TEST_F(PlayerInputTest, ClickComesFromTheLeftButtonOrAQuickTap) {
    In().QueueMouseButton(MouseButton::Right, true);
    Step();
    EXPECT_EQ(Take(), Heard{});
    // Left stays held from here on, so any later Click can only come from the touch.
    In().QueueMouseButton(MouseButton::Left, true);
    Step();
    EXPECT_EQ(Take(), Heard{"Click"});

    Tap({100, 100});
    EXPECT_EQ(Take(), Heard{"Click"});
    // The finger does not move, so the 0.6 second hold alone is what rules the tap out.
    Tap({100, 100}, 0.6);
    EXPECT_EQ(Take(), Heard{});
    In().QueueTouch(true, {100, 100});  // a drag is no tap
    Step();
    In().QueueTouch(false, {100, 300});
    Step();
    EXPECT_EQ(Take(), Heard{});
}

TEST_F(PlayerInputTest, ClickWithoutAReceiverIsDropped) {
    GameObject* deaf = Spawn("Deaf", false);
    In().QueueMouseButton(MouseButton::Left, true);
    In().QueueTouch(true, {5, 5});
    In().QueueTouch(false, {5, 5});
    Step();
    EXPECT_TRUE(deaf->Get<Listener>()->heard.empty());
    // Button press and tap happen in the same frame and each sends its own Click; the two are not
    // merged into one.
    EXPECT_EQ(Take(), (Heard{"Click", "Click"}));  // the player's own listener still hears both
    // A message without a receiver is normal and must not leave a warning in the log.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PlayerInputTest, SwitchedOffSendsNothingAndForgetsPressesInProgress) {
    input->SetEnabled(false);
    In().QueueKey(Key::W, true);
    In().QueueTouch(true, {50, 50});
    Step();
    // The object is made inactive before the component is enabled again, so the input stays off
    // throughout and both ways of switching it off are covered.
    player->SetActive(false);
    input->SetEnabled(true);
    In().QueueKey(Key::S, true);
    Step();
    EXPECT_EQ(Take(), Heard{});

    // Back on with W and the touch still held from before: neither counts.
    player->SetActive(true);
    Step(2);
    // The lift arrives while input is on, but its press came while it was off, so it does not
    // complete a tap.
    In().QueueTouch(false, {50, 50});
    Step();
    EXPECT_EQ(Take(), Heard{});

    // W is still held, and a second down event on a held key makes no edge, so the release has to
    // be queued first.
    In().QueueKey(Key::W, false);
    In().QueueKey(Key::W, true);
    Tap({50, 50});
    EXPECT_EQ(Take(), (Heard{"Jump", "Click"}));
}

TEST_F(PlayerInputTest, AReceiverSwitchingInputOffStopsTheRestOfTheFrame) {
    listener->stopOnJump = true;
    In().QueueKey(Key::W, true);
    // Slide is due in the same frame, after Jump in binding order. It must be withheld once the
    // Jump handler has switched the input off.
    In().QueueKey(Key::S, true);
    Step();
    EXPECT_EQ(Take(), Heard{"Jump"});
}

TEST_F(PlayerInputTest, CopiesFromATemplateListenButTheTemplateDoesNot) {
    GameObject* original = E().assets.CreateTemplate("Runner");
    auto* heardByTemplate = original->Add<Listener>();
    original->Add<PlayerInput>()->actions = E().assets.Get<InputActionAsset>("PlayerIA");
    // The template is complete before it is copied, so the copy gets its Listener, its PlayerInput
    // and the actions from it.
    GameObject* copy = E().Instantiate(*original);
    In().QueueKey(Key::D, true);
    Step();
    EXPECT_EQ(copy->Get<Listener>()->heard.size(), 1u);
    EXPECT_TRUE(heardByTemplate->heard.empty());
}

TEST_F(PlayerInputTest, ScriptedFramesDriveTheActions) {
    std::string error;
    auto script = engine::InputScript::Parse(
        "2 press w\n4 key s down\n6 tap 100 100\n8 swipe 100 100 400 100\n", error);
    ASSERT_TRUE(script) << error;
    In().LoadScript(*script);
    Step(20);
    // A tap clicks when the finger lifts, one frame after it went down on 6, hence frame 7. The
    // swipe covers 300 units, too far for a tap, and sends nothing.
    EXPECT_EQ(listener->heard, (Heard{"Jump@2", "Slide@4", "Click@7"}));
}

TEST_F(PlayerInputTest, UnusableBindingsWarnOncePerAsset) {
    auto odd = std::make_shared<InputActionAsset>();
    odd->name = "Odd";
    // Three of the four bindings are unusable: two because of their paths, and one because it
    // names Fly, an action the map does not list. The good w binding comes last, so the bad ones
    // must not stop the search before it.
    odd->maps.push_back({"PlayerAction",
                         "",
                         {{"Jump", "Button", "j"}},
                         {{"<Gamepad>/buttonSouth", "Jump", "1"},
                          {"<Keyboard>/q", "Jump", "2"},
                          {"<Keyboard>/d", "Fly", "3"},
                          {"<Keyboard>/w", "Jump", "4"}}});
    input->actions = odd;
    GameObject* second = Spawn("Second");
    second->Get<PlayerInput>()->actions = odd;

    In().QueueKey(Key::W, true);
    Step(5);
    EXPECT_EQ(Take(), Heard{"Jump"});
    // Two inputs used the asset over five frames, yet there is a single line, which gathers all
    // the problems.
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0].text;
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    for (const char* named : {"Odd", "<Gamepad>/buttonSouth", "<Keyboard>/q", "Fly"}) {
        EXPECT_NE(line.find(named), std::string::npos) << named << " in " << line;
    }

    // A missing map is a separate problem and earns its own warning, again just once for both
    // inputs, so the total goes from 1 to 2.
    input->defaultMap = "Menu";
    second->Get<PlayerInput>()->defaultMap = "Menu";
    Step(3);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "no map 'Menu'"));
}

}  // namespace
