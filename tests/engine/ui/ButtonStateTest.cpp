// A button's look follows the pointer and its state: normal, highlighted under the pointer,
// pressed, and faded while it cannot be used; the scene's colour stays the normal look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiScene.h"
#include "engine/ui/CanvasGroup.h"

using engine::Button;
using engine::Color;
using engine::Image;
using engine::Vec2;
using State = engine::Button::State;

namespace {

// Shared scene for the tests: two clickable buttons and a mouse parked off both, so a test starts
// with `button` in its normal state. The checks keep two colours of the image apart: `color`,
// which belongs to the scene and must not change, and `tint`, which the button rewrites as its
// state changes.
class ButtonStateTest : public testsupport::UiScene {
protected:
    ButtonStateTest() {
        engine::Canvas* canvas = MakeCanvas();
        // Two buttons side by side: this one covers 50..150, the other 250..350.
        button = MakeButton(*canvas, {100, 100}, &clicks);
        other = MakeButton(*canvas, {300, 100}, &otherClicks, {100, 100}, "Other");
        image = button->Get<Image>();
        image->color = SCENE_COLOR;
        // This point lies outside both buttons' spans, so no highlight is left over when a test
        // body begins.
        MouseMove({500, 500});
    }
    // Blue stops at 0.8 so that a brighter highlight can still show as a rise without passing 1.
    static constexpr Color SCENE_COLOR{0.2f, 0.5f, 0.8f, 1};

    Button* button = nullptr;
    Button* other = nullptr;
    Image* image = nullptr;
    // MakeButton receives the addresses of these counters. They run on for the whole test, so a
    // check inside a loop sees the clicks of earlier rounds too.
    int clicks = 0, otherClicks = 0;
};

TEST_F(ButtonStateTest, TheMouseHighlightsPressesAndReleasesTheTint) {
    struct Step {
        const char* what;
        bool touch;
        Vec2 at;
        int press;  // 1 press, -1 release, 0 move only
        State state;
    };
    const Vec2 over{100, 100}, away{500, 500}, onOther{300, 100};
    // The rows form one continuous gesture: each starts from the pointer position and held press
    // the row before left, so they cannot be reordered alone. A press begun on the other button
    // gives no highlight when dragged over this one, while a press begun on empty space does.
    const std::vector<Step> steps = {
        {"away from it", false, away, 0, State::Normal},
        {"the mouse over it", false, over, 0, State::Highlighted},
        {"pressed on it", false, over, 1, State::Pressed},
        {"held and moved off", false, away, 0, State::Normal},
        {"held and back over it", false, over, 0, State::Pressed},
        {"released over it", false, over, -1, State::Highlighted},
        {"pressed on the other button", false, onOther, 1, State::Normal},
        {"that press dragged over it", false, over, 0, State::Normal},
        {"released there", false, over, -1, State::Highlighted},
        {"the mouse leaves", false, away, 0, State::Normal},
        {"pressed on nothing and moved over it", false, away, 1, State::Normal},
        {"...then over it", false, over, 0, State::Highlighted},
        {"released", false, over, -1, State::Highlighted},
        {"the mouse leaves again", false, away, 0, State::Normal},
        {"a finger on it", true, over, 1, State::Pressed},
        {"the finger lifted: nothing hovers", true, over, -1, State::Normal},
    };
    for (const Step& s : steps) {
        if (s.touch) {
            s.press == 0 ? TouchMove(s.at) : Touch(s.at, s.press > 0);
        } else {
            s.press == 0 ? MouseMove(s.at) : Mouse(s.at, s.press > 0);
        }
        EXPECT_EQ(button->CurrentState(), s.state) << s.what;
        EXPECT_EQ(image->tint, button->CurrentTint()) << s.what << ": the image shows it";
        EXPECT_EQ(image->color, SCENE_COLOR) << s.what << ": the scene's colour stays";
    }
    // The first click survives the pointer leaving and coming back, because press and release both
    // land on the button. The presses begun on the other button and on nothing end over this one
    // and count for neither.
    EXPECT_EQ(clicks, 2) << "one press and release of the mouse on it, one of the finger";
    EXPECT_EQ(otherClicks, 0);
}

TEST_F(ButtonStateTest, EachStateHasItsOwnTintAndTheNormalOneIsTheScenesColour) {
    const Button::ColorBlock& c = button->colors;
    EXPECT_EQ(c.normalColor, (Color{1, 1, 1, 1}));
    const std::vector<Color> tints = {c.normalColor, c.highlightedColor, c.pressedColor,
                                      c.disabledColor};
    for (size_t i = 0; i < tints.size(); ++i) {
        // Starting at i + 1 compares each pair once: four tints give six comparisons, and a
        // failure prints the two indices, such as 02.
        for (size_t j = i + 1; j < tints.size(); ++j) EXPECT_NE(tints[i], tints[j]) << i << j;
    }
    EXPECT_LT(c.disabledColor.a, 1) << "faded";
    EXPECT_LT(button->disabledTextAlpha, 1) << "its text fades too";

    // The tint is set by hand and no frame is stepped before DrawnColor() is read, so this checks
    // how tint and colour combine, apart from any pointer state.
    image->tint = c.highlightedColor;
    const Color lit = image->DrawnColor();
    EXPECT_GT(lit.b, SCENE_COLOR.b) << "brighter";
    EXPECT_LE(lit.b, 1) << "within range";
    image->tint = c.normalColor;
    EXPECT_EQ(image->DrawnColor(), SCENE_COLOR);
}

TEST_F(ButtonStateTest, AButtonThatCannotBeUsedLooksFadedUnderThePointerToo) {
    struct Case {
        const char* what;
        void (*lock)(Button&);
    };
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"a group above locks it",
         [](Button& b) { b.Owner().Add<engine::CanvasGroup>()->interactable = false; }},
    };
    for (const Case& c : cases) {
        c.lock(*button);
        Mouse({100, 100}, true);
        EXPECT_EQ(button->CurrentState(), State::Disabled) << c.what;
        EXPECT_EQ(image->tint, button->colors.disabledColor) << c.what;
        EXPECT_LT(image->DrawnColor().a, SCENE_COLOR.a) << c.what;
        Mouse({100, 100}, false);
        // Holds in both rounds, since the counter is never reset: a press and release on a locked
        // button adds nothing.
        EXPECT_EQ(clicks, 0) << c.what;

        // Both locks are undone whichever case ran, or the first would still be in force and hide
        // whether the second works. The group exists only from the second case on, hence the null
        // check.
        button->interactable = true;
        if (auto* group = button->Get<engine::CanvasGroup>()) group->interactable = true;
        Step();
        EXPECT_EQ(button->CurrentState(), State::Highlighted) << c.what << ": usable again";
        EXPECT_EQ(image->tint, button->colors.highlightedColor) << c.what;
    }
}

TEST_F(ButtonStateTest, AClickThatOpensAPanelOverTheButtonTakesTheHighlightAway) {
    engine::GameObject* panel = MakeBox(*other, {0, 0}, {2000, 2000}, "Panel");
    panel->SetActive(false);
    engine::Ref<engine::GameObject> opened = panel;
    button->onClick.AddListener([opened] { opened->SetActive(true); });
    Mouse({100, 100}, true);
    Mouse({100, 100}, false);
    // Proves the click reached the listener; without the open panel the state below would say
    // nothing about covering.
    ASSERT_TRUE(panel->ActiveSelf());
    Step();
    EXPECT_EQ(button->CurrentState(), State::Normal) << "the mouse, unmoved, is over the panel";
}

TEST_F(ButtonStateTest, TheTargetImageCanBeAnotherAndASwitchedOffButtonShowsNoState) {
    engine::GameObject* child = MakeBox(*button, {50, 50}, {100, 100}, "Face");
    button->targetGraphic = child->Get<Image>();
    button->interactable = false;
    Step();
    EXPECT_EQ(child->Get<Image>()->tint, button->colors.disabledColor);

    // `interactable` is still false here, so finding the normal tint shows that being switched off
    // wins over the disabled look.
    button->targetGraphic.Reset();
    button->SetEnabled(false);
    Step();
    EXPECT_EQ(image->tint, button->colors.normalColor);
}

}  // namespace
