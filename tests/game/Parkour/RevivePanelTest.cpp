/*
 * Follows the revive offer from opening to its single outcome. Show gets two callbacks, counted
 * here as revived and gaveUp: the revive button leads through a video to the first, while the
 * give-up button or the end of the countdown leads to the second. Most tests open the panel
 * directly, and two let a runner's death open it to check banking, the death handler and the way
 * home. The panel works on real time because the game may be frozen meanwhile, and it offers one
 * revive per run until ResetRevives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeathFixture.h"
#include "engine/core/Time.h"
#include "engine/video/VideoPlayer.h"
#include "game/Parkour/RevivePanel.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/RevivePanelUi.h"

using engine::GameTime;

namespace {

class RevivePanelTest : public DeathTest {
protected:
    // The base class is built first, so its canvas already exists when the panel is attached to
    // it.
    RevivePanelTest() : ui(scenes::BuildRevivePanel(E(), canvas->transform)) {}

    bool ShowCounting() {
        // The callbacks count into this fixture, so a double call shows as 2. The result is false
        // when the panel refuses to open.
        return ui.panel->Show([this] { ++revived; }, [this] { ++gaveUp; });
    }
    /// Real seconds until `done` holds, at most `limit`.
    template <class F>
    double StepUntil(F done, double limit = 10) {
        // Real time moves on even at time scale 0, where waiting on game time would never end. A
        // condition that already holds returns 0 without a step.
        const double start = E().time.realTime;
        while (!done() && E().time.realTime - start < limit) Step();
        return E().time.realTime - start;
    }
    bool PanelShown() const { return ui.panelRoot->ActiveSelf(); }

    scenes::RevivePanelUi ui;
    int revived = 0;
    int gaveUp = 0;
};

TEST_F(RevivePanelTest, TheCountdownShowsWholeRealSecondsWhilePausedThenGivesUp) {
    Step();
    EXPECT_FALSE(PanelShown()) << "hidden at the first frame";
    GameTime::SetScale(0);
    ASSERT_TRUE(ShowCounting());
    EXPECT_TRUE(PanelShown());
    std::vector<std::string> shown{ui.countdownText->Text()};
    const double took = StepUntil([&] {
        // Stores a text only when it changes, so the list has one entry for each second shown. It
        // starts with the text set inside Show and must end at "1s", without a "0s".
        if (shown.back() != ui.countdownText->Text()) shown.push_back(ui.countdownText->Text());
        return gaveUp > 0;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"5s", "4s", "3s", "2s", "1s"}));
    EXPECT_NEAR(took, 5, 2 * STEP);
    EXPECT_EQ(gaveUp, 1);
    EXPECT_EQ(revived, 0);
    EXPECT_FALSE(PanelShown());
    // The test itself set the scale to 0, so closing the panel is what brings it back to 1.
    EXPECT_FLOAT_EQ(GameTime::Scale(), 1);
    ui.reviveButton->Click();
    // Longer than the 3 s revive video, so a revive wrongly started by the click would have
    // finished by now.
    Simulate(4);
    EXPECT_EQ(revived, 0) << "the closed offer takes no revive";
    EXPECT_FALSE(ShowCounting()) << "the run's one offer is spent by the give-up too";
    ui.panel->ResetRevives();
    EXPECT_TRUE(ShowCounting());
}

TEST_F(RevivePanelTest, NoTimeToDecideGivesUpInsideShow) {
    for (float decide : {0.0f, -1.0f}) {
        // Each pass uses up the run's one offer, so the next pass needs a new one.
        ui.panel->ResetRevives();
        ui.panel->decideTime = decide;
        gaveUp = 0;
        Step();
        EXPECT_TRUE(ShowCounting()) << decide;
        // No step lies between Show and this check: the callback has run before Show returns, so
        // callers must be ready for it that early.
        EXPECT_EQ(gaveUp, 1) << decide;
        EXPECT_FALSE(PanelShown()) << decide;
    }
}

TEST_F(RevivePanelTest, TheReviveVideoPlaysFrozenAndCallsBackOnce) {
    ASSERT_TRUE(ui.videoPlayer);
    Step();
    ASSERT_TRUE(ShowCounting());
    EXPECT_FALSE(ui.videoPanel->ActiveSelf());
    EXPECT_FALSE(ShowCounting()) << "an open offer is not opened again";
    ui.reviveButton->Click();
    // A second click while the video is starting must not lead to a second revive; the count below
    // stays at 1.
    ui.reviveButton->Click();
    EXPECT_FLOAT_EQ(GameTime::Scale(), 0);
    EXPECT_FALSE(ui.reviveButton->Owner().ActiveSelf());
    EXPECT_FALSE(ui.giveUpButton->Owner().ActiveSelf());
    EXPECT_TRUE(ui.videoPanel->ActiveInHierarchy());
    // The video lasts 3 real seconds and has to play through while the game's time scale is 0.
    EXPECT_NEAR(StepUntil([&] { return revived > 0; }), 3, 0.1);
    EXPECT_EQ(revived, 1);
    EXPECT_EQ(gaveUp, 0);
    EXPECT_FALSE(PanelShown());
    EXPECT_FLOAT_EQ(GameTime::Scale(), 1);

    // Both objects are shown again so that the player can run once more after the offer is closed.
    ui.videoPanel->SetActive(true);
    ui.panelRoot->SetActive(true);
    ui.videoPlayer->Play();  // a later end is no revive of this offer
    Simulate(4);
    EXPECT_EQ(revived, 1);
    EXPECT_FLOAT_EQ(GameTime::Scale(), 1);
}

TEST_F(RevivePanelTest, WithoutAPlayableVideoTheReviveStillCompletes) {
    struct Case {
        const char* what;
        const char* warning;
        double seconds;
    };
    const Case cases[] = {
        {"no clip or path", "VideoPlayer has no clip or url, using fallback timer",
         RevivePanel::FALLBACK_SECONDS},
        {"a missing file", "Video error: ", 2 * STEP},
    };
    Step();
    for (const Case& c : cases) {
        ui.panel->ResetRevives();
        revived = 0;
        ui.videoPlayer->clip = nullptr;
        // The two cases are told apart by their expected time: the one that waits for the fallback
        // timer gets no path, the other a path to a file that does not exist, which fails within
        // about two frames.
        ui.videoPlayer->path = c.seconds > 1 ? "" : (dataDir.Path() / "gone.mp4").string();
        ASSERT_TRUE(ShowCounting()) << c.what;
        ui.reviveButton->Click();
        EXPECT_NEAR(StepUntil([&] { return revived > 0; }), c.seconds, STEP) << c.what;
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, c.warning)) << c.what;
        EXPECT_EQ(revived, 1) << c.what;
        EXPECT_FALSE(PanelShown()) << c.what;
        EXPECT_FLOAT_EQ(GameTime::Scale(), 1) << c.what;
    }
}

TEST_F(RevivePanelTest, ARunnerDeathIsOfferedFirstAndAGiveUpEndsTheRunForGood) {
    EndStartInvincibility();
    ShopManager::SetStoneCount(0);
    runner->coins = 4;
    runner->Die();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(ShopManager::StoneCount(), 0) << "nothing is banked while the offer is open";
    EXPECT_FALSE(handler->IsDead());
    runner->Die();  // a second deadly contact changes nothing
    ui.giveUpButton->Click();
    // The 4 coins are paid once, at the give-up, although Die was called twice.
    EXPECT_EQ(ShopManager::StoneCount(), 4);
    EXPECT_TRUE(handler->IsDead());
    EXPECT_FALSE(Overlay()) << "with the panel, the handler only goes home";
    Step();
    EXPECT_TRUE(HomeLoaded());
}

TEST_F(RevivePanelTest, AfterThePanelsReviveTheNextDeathIsRealAtOnce) {
    EndStartInvincibility();
    cc->SetEnabled(false);  // as a deadly hit or a fall leaves it
    runner->Die();
    const float deathZ = Z();
    ui.reviveButton->Click();
    // The controller was switched off above, so its return marks the end of the video and the
    // revive.
    StepUntil([&] { return cc->Enabled(); });
    EXPECT_EQ(runnerObject->transform.Position().z, deathZ + 2);
    EXPECT_FALSE(handler->IsDead());
    // Outlasts the 3 s of invincibility that a revive grants, so the next death counts.
    Simulate(3.5);
    runner->Die();
    EXPECT_FALSE(PanelShown()) << "the run's one offer is used";
    EXPECT_TRUE(handler->IsDead());
    Step();
    EXPECT_TRUE(HomeLoaded());
}

TEST_F(RevivePanelTest, APanelGoneWithItsSceneCallsNothingBack) {
    Step();
    ASSERT_TRUE(ShowCounting());
    ui.reviveButton->Click();
    Step();
    E().Destroy(&ui.panel->Owner());
    Step();
    // The static reference must read as empty once the panel is destroyed, or later deaths would
    // reach for a panel that is gone.
    EXPECT_FALSE(RevivePanel::Instance);
    EXPECT_FLOAT_EQ(GameTime::Scale(), 1) << "leaving mid-revive unfreezes";
    // Longer than both the 3 s video and the 5 s countdown, so either callback would have come by
    // now.
    Simulate(6);
    EXPECT_EQ(revived + gaveUp, 0);
}

}  // namespace
