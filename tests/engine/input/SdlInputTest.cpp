/*
 * Feeds hand-built SDL events to the bridge and checks both places they end up: the input system,
 * which applies them on the next Step, and a recorded script, which stamps them with the frame
 * last given to SetRecordFrame. Recordings are serialized and parsed again before they are
 * compared, so the text form is tested along with the contents.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "support/SceneTestContext.h"
#include "support/SdlEvents.h"

namespace {

class SdlInputTest : public testsupport::SceneTestContext {
protected:
    SdlInputTest() : bridge(E().Get<engine::InputSystem>()) {
        // Mouse y is flipped against this height and finger fractions are scaled by both sides, so
        // the expected positions below depend on 540 by 960.
        bridge.SetScreenSize(540, 960);
        bridge.Record(&recorded);
    }
    engine::InputSystem& Input() { return E().Get<engine::InputSystem>(); }
    engine::SdlInput bridge;
    engine::InputScript recorded;
};

TEST_F(SdlInputTest, MouseYIsFlippedAndTouchMadeMouseEventsAreDropped) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 60;
    bridge.Handle(down);
    // Same click, but marked as made from a touch and moved to x = 400. Had it got through, the
    // pointer would not read x = 100.
    SDL_Event fake = down;
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.x = 400;
    bridge.Handle(fake);
    Step();
    const engine::Mouse* mouse = Input().GetMouse();
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(mouse->WentDown(engine::MouseButton::Left));
    // SDL counts y from the top, so 60 becomes 960 - 60 = 900.
    EXPECT_EQ(mouse->Position(), (engine::Vec2{100, 900})) << "origin bottom-left";
}

TEST_F(SdlInputTest, PrimaryFingerBecomesTheTouchInPixels) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    bridge.Handle(finger);
    SDL_Event second = finger;
    second.tfinger.fingerId = 8;
    second.tfinger.x = 0.9f;
    bridge.Handle(second);  // a second finger is ignored
    Step();
    const auto& touch = Input().GetTouchscreen()->Primary();
    EXPECT_TRUE(touch.wentDown);
    // Fractions become pixels with y flipped: 0.5 * 540 = 270 and (1 - 0.25) * 960 = 720. The
    // second finger would have given x = 486.
    EXPECT_EQ(touch.position, (engine::Vec2{270, 720}));
    EXPECT_FALSE(Input().GetMouse()->WentDown(engine::MouseButton::Left)) << "touch is not mouse";
}

TEST_F(SdlInputTest, RecordsWhatItQueuesAtTheFrameThatAppliesIt) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    bridge.SetRecordFrame(12);
    bridge.Handle(key);
    key.key.repeat = 1;
    bridge.Handle(key);  // auto-repeat is not a press
    key.type = SDL_KEYUP;
    key.key.repeat = 0;
    bridge.SetRecordFrame(13);
    bridge.Handle(key);
    std::string error;
    auto replay = engine::InputScript::Parse(recorded.Serialize(), error);
    ASSERT_TRUE(replay) << error;
    // Three events went in; the repeat left no entry.
    ASSERT_EQ(replay->Entries().size(), 2u);
    EXPECT_EQ(replay->Entries()[0].frame, 12);
    EXPECT_EQ(replay->Entries()[0].event, engine::InputEvent::ForKey(engine::Key::W, true));
    EXPECT_EQ(replay->Entries()[1].frame, 13);
}

TEST_F(SdlInputTest, TypedTextAndEditingKeysAreQueuedAndRecorded) {
    using testsupport::SdlKeyDown;
    const auto text = testsupport::SdlTextInput;
    const auto keyDown = [](SDL_Keycode code, Uint8 repeat) { return SdlKeyDown(code, repeat); };
    bridge.SetRecordFrame(5);
    bridge.Handle(text("跑酷"));      // what an input method composed
    bridge.Handle(text("\x01\x7f"));  // control characters only: nothing to type
    // The tab and the stray byte, which is not valid UTF-8, are cut out and the rest is kept as
    // "ab".
    bridge.Handle(text("a\tb\xff"));
    bridge.Handle(keyDown(SDLK_BACKSPACE, 0));
    bridge.Handle(keyDown(SDLK_BACKSPACE, 1));  // held: it keeps deleting
    // Repeats count for Backspace but not for a letter key, so this one leaves no entry.
    bridge.Handle(keyDown(SDLK_a, 1));
    bridge.Handle(keyDown(SDLK_KP_ENTER, 0));
    using engine::InputEvent;
    using engine::Key;
    std::vector<engine::InputScript::Entry> expected{{5, InputEvent::ForText("跑酷")},
                                                     {5, InputEvent::ForText("ab")},
                                                     {5, InputEvent::ForKey(Key::Backspace, true)},
                                                     {5, InputEvent::ForKey(Key::Backspace, true)},
                                                     {5, InputEvent::ForKey(Key::Enter, true)}};
    std::string error;
    auto replay = engine::InputScript::Parse(recorded.Serialize(), error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->Entries(), expected) << recorded.Serialize();

    // The events were queued before the field opened and still count, because text entry matters
    // when Step applies them.
    Input().StartTextInput({0, 0}, {100, 40});
    Step();
    EXPECT_EQ(Input().Typed().size(), expected.size()) << "queued as recorded";
}

}  // namespace
