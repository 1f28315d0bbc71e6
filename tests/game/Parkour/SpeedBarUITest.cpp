// The speed bar: value, colour and number over the runner's speed range; the pause button.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "game/Parkour/PlayerController.h"
#include "game/Parkour/SpeedBarUI.h"
#include "support/SceneTestContext.h"

namespace {

// Puts a speed bar together by hand next to a bare runner, then checks what the bar does with that
// runner's speed and state. The constructor lays out the scene but runs no frame, so a test can
// still change the runner before the bar's first update. After that, tests set a speed or click
// the button and read the slider, fill, label, panel and global time scale.
class SpeedBarTest : public testsupport::SceneTestContext {
protected:
    SpeedBarTest() { Build(true); }

    void Build(bool withRunner) {
        engine::Engine& e = E();
        if (withRunner) {
            // No character controller: the runner stands still and its speed is the test's.
            runner = e.CreateObject("Player")->Add<PlayerController>();
        }
        engine::GameObject* bar = e.CreateObject("SpeedBar");
        slider = bar->Add<engine::Slider>();
        engine::GameObject* fillObject = e.CreateObject("Fill", &bar->transform);
        fillObject->Add<engine::UiRect>();
        fill = fillObject->Add<engine::Image>();
        label = e.CreateObject("SpeedText")->Add<engine::Label>();
        button = e.CreateObject("PauseButton")->Add<engine::Button>();
        panel = e.CreateObject("PausePanel");
        // The references below are filled in after the component is added, so they must all be set
        // before the first Step().
        speedBar = bar->Add<SpeedBarUI>();
        speedBar->speedSlider = slider;
        speedBar->speedFill = fill;
        speedBar->speedLabel = label;
        speedBar->pauseButton = button;
        speedBar->pausePanel = panel;
    }
    // Needs a scene built with a runner, since Build(false) leaves the runner pointer as it was.
    void ShowSpeed(float speed) {
        runner->currentForwardSpeed = speed;
        Step();
    }
    // The fill's length is its right anchor: 0 is empty, 1 is the full width of its parent.
    float FillEnd() const { return fill->Get<engine::UiRect>()->anchorMax.x; }

    PlayerController* runner = nullptr;
    engine::Slider* slider = nullptr;
    engine::Image* fill = nullptr;
    engine::Label* label = nullptr;
    engine::Button* button = nullptr;
    engine::GameObject* panel = nullptr;
    SpeedBarUI* speedBar = nullptr;
};

TEST_F(SpeedBarTest, BarColourAndNumberFollowTheSpeedOverTheRunnersRange) {
    struct Case {
        float speed;
        float t;  // share of the range 10..18
        const char* shown;
    };
    // Share is (speed - 10) / 8, so 12.5 gives 2.5 / 8 = 0.3125. Speeds 0 and 25 lie outside the
    // range: the bar stops at its ends while the number does not. 12.5 and 13.5 pin the rounding,
    // to 12 and 14.
    const Case cases[] = {
        {10, 0, "10"},          {14, 0.5f, "14"},      {18, 1, "18"},
        {25, 1, "25"},          {0, 0, "0"},           {12.5f, 0.3125f, "12"},
        {13.5f, 0.4375f, "14"}, {17.4f, 0.925f, "17"}, {17.6f, 0.95f, "18"},
    };
    Step();
    EXPECT_FLOAT_EQ(slider->minValue, 10);
    EXPECT_FLOAT_EQ(slider->maxValue, 18);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ShowSpeed(c.speed);
        EXPECT_NEAR(slider->value, std::clamp(c.speed, 10.0f, 18.0f), 1e-5f);
        EXPECT_NEAR(FillEnd(), c.t, 1e-5f);
        EXPECT_NEAR(fill->color.r, c.t, 1e-5f);
        // Green only falls to half: at speed 14 the share is 0.5, giving red 0.5 and green 0.75.
        EXPECT_NEAR(fill->color.g, 1 - 0.5f * c.t, 1e-5f) << "green to orange";
        EXPECT_EQ(fill->color.b, 0);
        EXPECT_EQ(fill->color.a, 1);
        EXPECT_EQ(label->Text(), c.shown) << "the true speed, halves to even";
    }
}

TEST_F(SpeedBarTest, AnEmptySpeedRangeKeepsTheFillEmpty) {
    // A range of zero width would make the share a division by zero; even 15, above both ends,
    // must leave the fill empty and green.
    runner->maxForwardSpeed = runner->baseForwardSpeed;
    Step();
    ShowSpeed(15);
    EXPECT_EQ(FillEnd(), 0);
    EXPECT_EQ(fill->color.g, 1);
}

TEST_F(SpeedBarTest, WithoutARunnerTheBarShowsItsOwnRangeAndStaysPut) {
    RestartEngine();
    Build(false);
    Step(3);
    EXPECT_FLOAT_EQ(slider->minValue, 10);
    // 20 rather than the runner's 18 shows that this range is the bar's own.
    EXPECT_FLOAT_EQ(slider->maxValue, 20);
    EXPECT_FLOAT_EQ(slider->value, 10);
    EXPECT_EQ(label->Text(), "");
}

TEST_F(SpeedBarTest, PauseFreezesShowsThePanelAndTheScenesEndResumes) {
    Step();
    // The test never hides the panel itself, so the first frame has to.
    EXPECT_FALSE(panel->ActiveSelf());
    // The second click tells a plain pause from a toggle, which would resume here.
    for (int click = 0; click < 2; ++click) {
        button->Click();
        EXPECT_EQ(engine::GameTime::Scale(), 0) << "twice in a row stays paused";
        EXPECT_TRUE(panel->ActiveSelf());
    }
    E().Destroy(&speedBar->Owner());
    Step();
    EXPECT_EQ(engine::GameTime::Scale(), 1);
}

TEST_F(SpeedBarTest, NoPauseWhileTheRunnerIsSwitchedOffOrDead) {
    Step();
    runner->SetEnabled(false);  // the intro or a death: nothing could resume
    button->Click();
    EXPECT_EQ(engine::GameTime::Scale(), 1);
    EXPECT_FALSE(panel->ActiveSelf());

    // A revive offer keeps the dead runner enabled; its video owns the time scale.
    runner->SetEnabled(true);
    // Enabled again first, so only the death can be what refuses this click.
    runner->Die();
    button->Click();
    EXPECT_EQ(engine::GameTime::Scale(), 1);
    EXPECT_FALSE(panel->ActiveSelf());
}

}  // namespace
