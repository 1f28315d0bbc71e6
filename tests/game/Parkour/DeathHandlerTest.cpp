/*
 * Follows a death from the runner's Die through the overlay to either a revive or the home scene.
 * Revives are paid with sodas first and then with one free revive, whose use is kept in the
 * preferences. Without a video player a click on the revive button revives at once; with one, time
 * is frozen until the clip ends or fails. The tests watch the soda count, the stored flag, the
 * time scale and the sounds to show that one death is settled once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeathFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/video/VideoPlayer.h"
#include "game/Parkour/RevivePanel.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/RunDeath.h"

using engine::GameTime;

namespace {

int FreeReviveUsed() {
    // The default of -1 keeps a key that was never written apart from a stored 0, which the tests
    // expect after a revive paid with a soda.
    return engine::Prefs::GetInt("FreeReviveUsed", -1);
}

struct Death {
    const char* count;  // the overlay's count label; "" for the final death
    int sodasAfter;     // after its revive
    int freeUsedAfter;
};
struct RevivesCase {
    int sodas;
    std::vector<Death> deaths;
};

class DeathRevives : public DeathTest, public ::testing::WithParamInterface<RevivesCase> {};

TEST_P(DeathRevives, EachRevivePaysOneSodaThenTheFreeOneAndTheLastDeathGoesHome) {
    const RevivesCase& c = GetParam();
    ShopManager::SetFizzelCount(c.sodas);
    EndStartInvincibility();
    for (size_t i = 0; i < c.deaths.size(); ++i) {
        const Death& d = c.deaths[i];
        SCOPED_TRACE("death " + std::to_string(i + 1));
        Simulate(0.2);
        runner->Die();
        ASSERT_TRUE(handler->IsDead());
        EXPECT_FALSE(runner->Enabled());
        EXPECT_FALSE(music->IsPlaying()) << "the run music stops";
        EXPECT_TRUE(ambient->IsPlaying()) << "other sources are left alone";
        // An empty label marks the death with no revive left. It ends the case, because the home
        // scene loads on the next step.
        if (*d.count == '\0') {
            EXPECT_FALSE(Overlay());
            Step();
            EXPECT_TRUE(HomeLoaded()) << "no death clip: home at once";
            return;
        }
        EXPECT_EQ(CountText(), d.count);
        EXPECT_FLOAT_EQ(GameTime::Scale(), 1) << "the scene runs on behind the overlay";
        const float deathZ = Z();
        engine::Button* revive = OverlayButton("播放视频复活");
        ASSERT_TRUE(revive);
        revive->Click();
        // Both clicks fall in the same frame. If the second one counted, the two-soda case would
        // be at 0 instead of 1 after its first death.
        revive->Click();  // a second press of the same death is lost
        EXPECT_FALSE(handler->IsDead());
        EXPECT_EQ(ShopManager::FizzelCount(), d.sodasAfter);
        EXPECT_EQ(FreeReviveUsed(), d.freeUsedAfter);
        EXPECT_TRUE(runner->Enabled());
        EXPECT_TRUE(cc->Enabled());
        // A revive puts the runner 2 ahead of the death point, and z is read before the click
        // because the revive moves it.
        EXPECT_EQ(runnerObject->transform.Position(), (engine::Vec3{0, 0.5f, deathZ + 2}))
            << "revived once, in the middle lane";
        EXPECT_TRUE(music->IsPlaying()) << "the run music comes back";
        Step();
        EXPECT_FALSE(Overlay()) << "the overlay goes with its revive";
        EXPECT_FALSE(HomeLoaded());
    }
}

// The label counts the sodas plus the unused free revive. Two sodas give 3, 2 and 1: the first two
// revives lower the sodas to 1 and 0, the third sets the free flag, and the fourth death is final.
INSTANTIATE_TEST_SUITE_P(Sodas, DeathRevives,
                         ::testing::Values(RevivesCase{0, {{"剩余复活次数: 1", 0, 1}, {"", 0, 1}}},
                                           RevivesCase{2,
                                                       {{"剩余复活次数: 3", 1, 0},
                                                        {"剩余复活次数: 2", 0, 0},
                                                        {"剩余复活次数: 1", 0, 1},
                                                        {"", 0, 1}}}));

class FinalDeath : public DeathTest, public ::testing::WithParamInterface<double> {};

TEST_P(FinalDeath, GoesHomeAfterTheClipAndTheDelayInScaledTimeAPauseDelaysIt) {
    const double pause = GetParam();
    handler->deathMusic = engine::AudioClip::Silence("Death", 2);
    EndStartInvincibility();
    // Marks the free revive as used, so with no sodas bought the first death is already the final
    // one.
    engine::Prefs::SetInt("FreeReviveUsed", 1);
    const long long start = E().time.frame;
    runner->Die();
    EXPECT_FALSE(Overlay()) << "no revive left";
    // Counts frames, not scaled time, so the frames of a pause are included in the result.
    auto elapsed = [&] { return static_cast<double>(E().time.frame - start) * STEP; };
    bool paused = false;
    // The limit of 10 seconds ends the loop with a failed check below if the home scene never
    // loads.
    while (!HomeLoaded() && elapsed() < 10) {
        if (pause > 0 && !paused && elapsed() >= 1) {
            paused = true;
            GameTime::SetScale(0);
            Simulate(pause);
            EXPECT_FALSE(HomeLoaded()) << "the wait is in scaled time";
            GameTime::SetScale(1);
        }
        Step();
    }
    // The clip's 2 seconds and a delay of 0.3 make 2.3. A pause of 1 second moves this to 3.3,
    // since the wait stands still while the scale is 0.
    EXPECT_NEAR(elapsed(), 2.3 + pause, 2 * STEP);
    EXPECT_FLOAT_EQ(GameTime::Scale(), 1);
    EXPECT_GE(Plays("Death"), 1);
}

INSTANTIATE_TEST_SUITE_P(Pauses, FinalDeath, ::testing::Values(0.0, 1.0));

TEST_F(DeathTest, ASecondDieForOneDeathChangesNothing) {
    handler->deathMusic = engine::AudioClip::Silence("Death", 2);
    Step();
    // Calls the handler directly, so that the repeat reaches it without the runner in between.
    handler->Die(10);
    const std::string count = CountText();
    handler->Die(10);
    Step();
    EXPECT_EQ(count, "剩余复活次数: 1");
    EXPECT_EQ(CountText(), count);
    EXPECT_EQ(Plays("Death"), 1);
    EXPECT_EQ(canvas->transform.Children().size(), 1u) << "one overlay";
}

TEST_F(DeathTest, WithARevivePanelEveryDeathIsFinal) {
    engine::GameObject* holder = E().CreateObject("RevivePanel");
    auto* panel = holder->Add<RevivePanel>();
    panel->panelRoot = E().CreateObject("Panel", &holder->transform);
    panel->maxRevives = 0;  // used up: the runner dies at once and the handler only goes home
    // Sodas are in stock to show that the handler neither offers nor spends them while a panel is
    // present.
    ShopManager::SetFizzelCount(3);
    EndStartInvincibility();
    runner->Die();
    EXPECT_TRUE(handler->IsDead());
    EXPECT_FALSE(Overlay());
    Step();
    EXPECT_TRUE(HomeLoaded());
    EXPECT_EQ(ShopManager::FizzelCount(), 3);
}

TEST_F(DeathTest, TheHomeButtonRestoresTimeAndGoesHomeAtOnce) {
    Step();
    runner->Die();
    // A scale other than 1 is set after the death, so the check below proves that the button
    // itself restores it.
    GameTime::SetScale(0.5f);
    OverlayButton("返回主页")->Click();
    EXPECT_FLOAT_EQ(GameTime::Scale(), 1);
    EXPECT_TRUE(music->IsPlaying());
    Step();
    EXPECT_TRUE(HomeLoaded());
}

class DeathVideoTest : public DeathTest {
protected:
    DeathVideoTest() {
        player = scenes::BuildReviveVideo(E(), canvas->transform, "ReviveVideo");
        // Setting a player is what sends the revive through the video; the tests without one
        // revive on the click.
        handler->reviveVideoPlayer = player;
    }
    engine::VideoPlayer* player = nullptr;
};

TEST_F(DeathVideoTest, TheRevivePlaysTheClipWithTimeFrozenAndCompletesOnce) {
    ASSERT_TRUE(player) << "the shipped clip is readable";
    EndStartInvincibility();
    runner->Die();
    OverlayButton("播放视频复活")->Click();
    EXPECT_FLOAT_EQ(GameTime::Scale(), 0);
    EXPECT_TRUE(player->Owner().ActiveSelf());
    EXPECT_TRUE(Overlay()) << "the overlay stays, emptied, during the video";
    EXPECT_FALSE(OverlayButton("返回主页"));
    // Measured in real time, because scaled time does not move while the video plays.
    const double start = E().time.realTime;
    while (handler->IsDead() && E().time.realTime - start < 10) Step();
    EXPECT_NEAR(E().time.realTime - start, 3, 0.1) << "the clip's own length";
    EXPECT_FLOAT_EQ(GameTime::Scale(), 1);
    EXPECT_TRUE(runner->Enabled());
    EXPECT_FALSE(player->Owner().ActiveSelf());
    EXPECT_EQ(Plays("ReviveClip (sound)"), 1) << "with its sound";
    Step();
    EXPECT_FALSE(Overlay());

    // A later end of the same player is not this revive's any more: nothing is paid again.
    ShopManager::SetFizzelCount(1);
    player->Owner().SetActive(true);
    player->Play();
    // Runs longer than the 3 second clip, so its end is reached while no death is pending.
    Simulate(4);
    EXPECT_EQ(ShopManager::FizzelCount(), 1);
    EXPECT_FALSE(handler->IsDead());
}

TEST_F(DeathVideoTest, AVideoErrorRevivesAsTheEndWouldAndLeavingMidVideoUnfreezes) {
    // With no clip object and a path to a file that does not exist, the player has nothing to open
    // and reports an error.
    player->clip = nullptr;
    player->path = (dataDir.Path() / "missing.mp4").string();
    EndStartInvincibility();
    runner->Die();
    OverlayButton("播放视频复活")->Click();
    Step(2);
    EXPECT_FALSE(handler->IsDead());
    EXPECT_FLOAT_EQ(GameTime::Scale(), 1);
    EXPECT_FALSE(Overlay());
    EXPECT_EQ(FreeReviveUsed(), 1);

    // Next death: the scene goes away while the video plays.
    ShopManager::SetFizzelCount(1);
    // The free revive is gone by now, so the soda set above is what makes this death revivable.
    player->path = PARKOUR_ASSET_DIR "/video/revive.mp4";
    Simulate(0.5);
    runner->Die();
    OverlayButton("播放视频复活")->Click();
    Step();
    // The handler goes while it holds time frozen, so it has to give the scale back as it is
    // destroyed; otherwise the next scene would start at scale 0.
    E().Destroy(handler);
    Step();
    EXPECT_FLOAT_EQ(GameTime::Scale(), 1);
    // Outlasts the clip, so that its end comes when the handler no longer exists.
    Simulate(4);
    EXPECT_EQ(ShopManager::FizzelCount(), 1) << "no revive paid after the handler is gone";
}

}  // namespace
