// Typing into a text field as a player does: a click or tap focuses it, the input system's text
// entry carries what is typed, and the field's label shows the text, the caret and its look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiScene.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/PlayerInput.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

using engine::InputField;
using engine::Label;
using engine::Vec2;

namespace {

constexpr engine::Color FRAME{0.9f, 0.9f, 0.9f, 1};
constexpr engine::Color FOCUSED{1, 1, 0.5f, 1};
// FIELD_AT is the centre of the 300 by 60 field, which covers x 50..350 and y 270..330. ELSEWHERE
// lies outside it on the empty canvas.
constexpr Vec2 FIELD_AT{200, 300};
constexpr Vec2 ELSEWHERE{450, 800};

/// Counts the runner's actions that reach its object as messages.
class ActionCounter : public engine::Component {
public:
    // All four messages lead to one handler, so a count of 0 proves that none of them arrived.
    ActionCounter() {
        Receive("OnJump", &ActionCounter::Heard);
        Receive("OnSlide", &ActionCounter::Heard);
        Receive("OnLeft", &ActionCounter::Heard);
        Receive("OnRight", &ActionCounter::Heard);
    }
    int heard = 0;

private:
    void Heard() { ++heard; }
};

class TextEntryTest : public testsupport::UiScene {
protected:
    TextEntryTest() {
        engine::Canvas* canvas = MakeCanvas();
        engine::GameObject* box = MakeBox(*canvas, FIELD_AT, {300, 60}, "Field");
        box->Get<engine::Image>()->color = FRAME;
        field = box->Add<InputField>();
        field->placeholder = "输入名字";
        field->characterLimit = 4;
        field->targetGraphic = box->Get<engine::Image>();
        field->focusedColor = FOCUSED;
        engine::GameObject* text = E().CreateObject("Text", &box->transform);
        text->Add<engine::UiRect>()->Stretch();
        label = text->Add<Label>();
        field->textComponent = label;
        // Comes after the label is attached, because SetText updates the label at once. This is
        // what makes the placeholder visible before the first frame.
        field->SetText("");
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    }
    /// A script line pressing and releasing the mouse at `at` from `frame` on.
    static std::string ClickLine(int frame, Vec2 at) {
        // std::to_string writes six decimals, so ClickLine(1, {200, 300}) starts with "1 mouse
        // down 200.000000 300.000000". Each line ends in a newline, so more script can be appended
        // directly.
        const std::string where = " " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
        return std::to_string(frame) + " mouse down" + where + std::to_string(frame + 1) +
               " mouse up" + where;
    }
    std::string Shown() const { return label->Text(); }

    InputField* field = nullptr;
    Label* label = nullptr;
    std::vector<std::string> ended;
};

TEST_F(TextEntryTest, AClickFocusesTypingEditsAndEnterEnds) {
    EXPECT_EQ(Shown(), "输入名字");
    EXPECT_FALSE(Input().IsTextInputOn()) << "no text entry before a field has the focus";
    // The number in front of a script line is the frame it plays on, counted in Steps after Play.
    // The click takes frames 1 and 2, the text 3 and 4, backspace 5 and enter 6; the Step calls
    // below stop after each stage to look at the field.
    Play(ClickLine(1, FIELD_AT) +
         "3 text 跑\n"
         "4 text 酷ab\n"  // the limit of four code points cuts the b
         "5 key backspace down\n"
         "5 key backspace up\n"
         "6 key enter down\n");
    Step(2);
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(Input().IsTextInputOn());
    EXPECT_EQ(Shown(), "|") << "an empty field being edited shows only the caret";
    EXPECT_EQ(field->targetGraphic->color, FOCUSED);
    Step(2);
    // The limit counts code points and not bytes: 跑, 酷, a and b are four and just fit, though they
    // take eight bytes in UTF-8.
    EXPECT_EQ(field->Text(), "跑酷ab");
    EXPECT_EQ(Shown(), "跑酷ab|");
    Step();
    EXPECT_EQ(field->Text(), "跑酷a") << "one code point, never part of one";
    Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(Input().IsTextInputOn());
    EXPECT_EQ(ended, std::vector<std::string>{"跑酷a"});
    EXPECT_EQ(Shown(), "跑酷a");
    EXPECT_EQ(field->targetGraphic->color, FRAME);
}

TEST_F(TextEntryTest, EscapeAClickOrATapElsewhereEndTheEditToo) {
    const std::string tap =
        "8 tap " + std::to_string(ELSEWHERE.x) + " " + std::to_string(ELSEWHERE.y) + "\n";
    for (const std::string& ending :
         {std::string("8 key escape down\n"), ClickLine(8, ELSEWHERE), tap}) {
        // The same field serves all three endings, so the record and the text of the previous one
        // are cleared first.
        ended.clear();
        field->SetText("");
        Play(ClickLine(1, FIELD_AT) + "4 text 名\n" + ending);
        // Nine frames also cover the mouse release on frame 9, which the click ending needs. The
        // three extra frames below would reveal a second end event.
        Step(9);
        EXPECT_FALSE(field->IsFocused()) << ending;
        EXPECT_FALSE(Input().IsTextInputOn()) << ending;
        EXPECT_EQ(ended, std::vector<std::string>{"名"}) << ending;
        Step(3);
        EXPECT_EQ(ended.size(), 1u) << "ended once: " << ending;
    }
}

TEST_F(TextEntryTest, KeysTypedIntoAFieldTriggerNoGameAction) {
    engine::InputActionAsset::Register(E(), PARKOUR_ASSET_DIR "/InputActions/PlayerIA.inputactions",
                                       "PlayerIA");
    engine::GameObject* runner = E().CreateObject("Runner");
    auto* counter = runner->Add<ActionCounter>();
    runner->Add<engine::PlayerInput>()->actions =
        E().assets.Get<engine::InputActionAsset>("PlayerIA");

    // Each typed letter comes as a key event and a text event, and only the text may have an
    // effect. The keys a, s and d are still down when escape ends the edit on frame 6, and neither
    // they nor their release on frame 7 may reach the runner. The w on frame 8 is the first that
    // counts.
    Play(ClickLine(1, FIELD_AT) +
         "3 key w down\n3 text w\n4 key w up\n"
         "5 key a down\n5 text a\n5 key s down\n5 text s\n5 key d down\n5 text d\n"
         "6 key escape down\n"
         "7 key a up\n7 key s up\n7 key d up\n7 key escape up\n"
         "8 press w\n");
    Step(7);
    EXPECT_EQ(field->Text(), "wasd");
    EXPECT_EQ(counter->heard, 0);
    Step(2);
    EXPECT_EQ(counter->heard, 1) << "after the edit the keys play again";
}

TEST_F(TextEntryTest, TheCaretBlinksOnTheUnscaledClockAndShowsAgainWithEachChange) {
    E().time.scale = 0;  // a frozen game still edits and blinks
    Play(ClickLine(1, FIELD_AT));
    Step(2);
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(field->CaretVisible());
    // The extra frame carries the clock past the blink period, so the result does not hang on
    // rounding at the exact limit.
    Simulate(InputField::CARET_BLINK + STEP);
    EXPECT_FALSE(field->CaretVisible());
    EXPECT_EQ(Shown(), "");
    // Typing shows the caret at once and starts its period anew, so it takes another full period
    // to hide it and one more to bring it back.
    Input().QueueText("x");
    Step();
    EXPECT_TRUE(field->CaretVisible());
    EXPECT_EQ(Shown(), "x|");
    Simulate(InputField::CARET_BLINK + STEP);
    EXPECT_EQ(Shown(), "x");
    Simulate(InputField::CARET_BLINK);
    EXPECT_EQ(Shown(), "x|");
}

TEST_F(TextEntryTest, TextSetInCodeIsShownAndALostFieldEndsItsEdit) {
    field->SetText("abcdef");
    EXPECT_EQ(Shown(), "abcd") << "cut to the limit";
    field->SetText("");
    EXPECT_EQ(Shown(), "输入名字");

    Play(ClickLine(1, FIELD_AT) + "3 text ab\n");
    Step(3);
    // Emptying the text during an edit must not bring the placeholder back, as it did above
    // without focus.
    field->SetText("");
    EXPECT_EQ(Shown(), "|");
    field->SetText("玩家");
    EXPECT_EQ(Shown(), "玩家|");

    // The edit ends on the next Step, not in this call. The W queued for that same frame still
    // belongs to the field, which is why it must not show as held one frame later.
    field->Owner().SetActive(false);  // its popup closes while the player types
    Input().QueueKey(engine::Key::W, true);
    Step();
    EXPECT_EQ(ended, std::vector<std::string>{"玩家"});
    EXPECT_FALSE(Input().IsTextInputOn());
    Step();
    EXPECT_FALSE(Input().GetKeyboard()->IsDown(engine::Key::W))
        << "taken by the edit that ended in that frame";
    // The key was never released after its first press, so the release is queued first to make the
    // second event a new press. Both are handled in the same frame.
    Input().QueueKey(engine::Key::W, false);
    Input().QueueKey(engine::Key::W, true);
    Step();
    EXPECT_TRUE(Input().GetKeyboard()->WentDown(engine::Key::W)) << "the keys are the game's again";
}

}  // namespace
