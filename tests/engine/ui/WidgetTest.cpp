/*
 * Checks clicks, group effects, value clamping, text limits and change notifications of the UI
 * widgets. The button and group tests build objects under a canvas in the fixture's engine,
 * because their answers depend on what stands above them in the hierarchy. The slider, input field
 * and label tests construct the widget directly on the stack and need no scene. Listeners write
 * into local counters or vectors, so the tests compare both the final state and how often it was
 * reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "UiScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Utf8.h"

using engine::Button;
using engine::CanvasGroup;
using engine::GameObject;
using engine::InputField;
using engine::Label;
using engine::Slider;

namespace {

class WidgetTest : public testsupport::UiScene {};

TEST_F(WidgetTest, ButtonClickRespectsInteractableEnabledActiveAndGroups) {
    // The defaults describe a button that clicks. Rows are filled by position, so a row that
    // changes a late flag must also spell out the ones before it.
    struct Case {
        const char* what;
        bool interactable = true;
        bool enabled = true;
        bool active = true;
        bool groupInteractable = true;
        bool groupEnabled = true;
        bool clicks = true;
    };
    const Case cases[] = {
        {"plain button"},
        {"not interactable", false, true, true, true, true, false},
        {"disabled component", true, false, true, true, true, false},
        {"inactive parent", true, true, false, true, true, false},
        {"group above is not interactable", true, true, true, false, true, false},
        {"a disabled group does not count", true, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        auto* canvas = MakeCanvas();
        GameObject* panel = E().CreateObject("Panel", &canvas->Xform());
        auto* group = panel->Add<CanvasGroup>();
        int clicks = 0;
        // The group is passed as the parent, which places the button under the panel. The button
        // keeps a pointer to this row's counter, so the canvas is destroyed before the counter
        // goes out of scope.
        Button* button = MakeButton(*group, {100, 100}, &clicks);
        button->interactable = c.interactable;
        button->SetEnabled(c.enabled);
        panel->SetActive(c.active);
        group->interactable = c.groupInteractable;
        group->SetEnabled(c.groupEnabled);

        // Click is called directly, without pointer or raycast, so the refusals come from the
        // button's own check of itself and its parents.
        button->Click();
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
        EXPECT_EQ(button->IsInteractable(), c.clicks) << c.what;
        E().Destroy(&canvas->Owner());
        Step();
    }
}

TEST_F(WidgetTest, GroupsMultiplyAlphaAndAnyLockBelowTheLockingGroup) {
    auto* canvas = MakeCanvas();
    GameObject* outer = E().CreateObject("Outer", &canvas->Xform());
    GameObject* inner = E().CreateObject("Inner", &outer->transform);
    GameObject* leaf = E().CreateObject("Leaf", &inner->transform);
    outer->Add<CanvasGroup>()->alpha = 0.5f;
    auto* innerGroup = inner->Add<CanvasGroup>();
    innerGroup->alpha = 0.4f;
    innerGroup->blocksRaycasts = false;

    // Alpha multiplies down the chain: 0.5 * 0.4 = 0.2 for the leaf, while the outer object sees
    // just its own 0.5. A single group above that lets raycasts through is enough to unblock the
    // leaf.
    EXPECT_FLOAT_EQ(engine::EffectiveAlpha(*leaf), 0.2f);
    EXPECT_FLOAT_EQ(engine::EffectiveAlpha(*outer), 0.5f);
    EXPECT_FALSE(engine::GroupsBlockRaycasts(*leaf));
    EXPECT_TRUE(engine::GroupsBlockRaycasts(*outer));
    EXPECT_TRUE(engine::GroupsAllowInteraction(*leaf));

    // A disabled group drops out entirely, so the leaf is back to the outer group's 0.5 and blocks
    // raycasts again.
    innerGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(engine::EffectiveAlpha(*leaf), 0.5f);
    EXPECT_TRUE(engine::GroupsBlockRaycasts(*leaf));
}

TEST_F(WidgetTest, SliderClampsRoundsAndReportsOnlyChanges) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float expected;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},
        {0, 1, false, 3, 1},
        {0, 1, false, -3, 0},
        {0, 10, true, 3.6f, 4},
        {0, 10, true, 12.4f, 10},
        {10, 0, false, 4, 4},  // ends given the wrong way round
        {0, 1, false, std::numeric_limits<float>::quiet_NaN(), 0.5f},
        {0, 1, false, std::numeric_limits<float>::infinity(), 0.5f},
    };
    for (const Case& c : cases) {
        Slider slider;
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.wholeNumbers = c.whole;
        // The start value is written straight to the field, before the listener exists, so reports
        // come from SetValue alone.
        slider.value = 0.5f;
        std::vector<float> reported;
        slider.onValueChanged.AddListener([&](float v) { reported.push_back(v); });
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.value, c.expected) << "set " << c.set;
        // Not-a-number and infinity are ignored rather than clamped, so the value stays 0.5 and
        // nothing is reported. The exact comparison works because 0.5 has an exact float form.
        EXPECT_EQ(reported.size(), slider.value == 0.5f ? 0u : 1u) << "set " << c.set;
        slider.SetValue(c.set);
        EXPECT_LE(reported.size(), 1u) << "setting the same value again is not a change";
    }
}

TEST_F(WidgetTest, InputFieldLimitCountsCodePointsNotBytes) {
    struct Case {
        int limit;
        std::string typed;
        std::string expected;
    };
    // A limit of 4 keeps four three-byte characters, 12 bytes in all, and 0 means no limit. In the
    // last row the stray bytes do not use up the limit of 2, or the z would be lost.
    const Case cases[] = {
        {4, "跑酷高手玩家", "跑酷高手"},
        {3, "ab跑酷", "ab跑"},
        {0, "没有限制的名字", "没有限制的名字"},
        {2, "é😀x", "é😀"},  // two- and four-byte code points
        {5, "abc", "abc"},
        {2, "\x80\x80z", "\x80\x80z"},  // stray continuation bytes: kept, never split
    };
    for (const Case& c : cases) {
        InputField field;
        field.characterLimit = c.limit;
        std::vector<std::string> changes;
        field.onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
        field.SetTextFromPlayer(c.typed);
        EXPECT_EQ(field.Text(), c.expected) << c.typed;
        // Exactly one change arrives, and it carries the text already cut, so listeners do not see
        // the overlong input.
        EXPECT_EQ(changes, std::vector<std::string>{c.expected}) << c.typed;
    }
}

TEST_F(WidgetTest, InputFieldTypingBackspaceAndSubmit) {
    InputField field;
    field.characterLimit = 3;
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    field.AppendFromPlayer("跑");
    // With one character present and a limit of 3, an appended piece is cut to the two that still
    // fit instead of being refused whole.
    field.AppendFromPlayer("酷ab");
    EXPECT_EQ(field.Text(), "跑酷a");
    field.BackspaceFromPlayer();
    EXPECT_EQ(field.Text(), "跑酷");
    // Each backspace removes a whole code point, here three bytes, so no broken UTF-8 remains.
    field.BackspaceFromPlayer();
    field.BackspaceFromPlayer();
    field.BackspaceFromPlayer();  // on an empty field: nothing
    EXPECT_EQ(field.Text(), "");

    field.AppendFromPlayer("名");
    field.Submit();
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"名"});
    EXPECT_EQ(engine::utf8::CodePointCount("名字ab"), 4u);
}

TEST_F(WidgetTest, LabelVersionChangesOnlyWithTheText) {
    Label label;
    const auto start = label.Version();
    // Versions are compared for equality alone; the test does not fix by how much a change moves
    // them.
    label.SetText("Score 10");
    const auto afterFirst = label.Version();
    label.SetText("Score 10");
    EXPECT_NE(afterFirst, start);
    EXPECT_EQ(label.Version(), afterFirst);
    EXPECT_EQ(label.Text(), "Score 10");
}

}  // namespace
