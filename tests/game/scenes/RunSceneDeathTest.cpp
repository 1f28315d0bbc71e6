// The shipped run scene's death: the overlay, the revive video and the way home.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/video/VideoPlayer.h"
#include "game/Parkour/DeathHandler.h"
#include "game/Parkour/PlayerController.h"
#include "game/Parkour/RevivePanel.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/Scenes.h"
#include "support/SceneTestContext.h"

namespace {

// Loads the run scene directly, without going through home. The tests stop using the runner once
// the home scene is active.
class RunSceneDeathTest : public testsupport::SceneTestContext {
protected:
    RunSceneDeathTest() {
        scenes::RegisterAll(E());
        E().LoadSceneNow(scenes::RUN);
        Step();
        // A constructor cannot use the ASSERT macros, so a missing runner stays null here and each
        // test starts by asserting it.
        runner = PlayerController::Local.Get();
    }
    // Die is called directly, so the death needs no obstacle and falls exactly where the test
    // wants it. The character controller is switched off first.
    void Kill() {
        runner->Get<engine::CharacterController>()->SetEnabled(false);
        runner->Die();
    }
    // Gives null when the overlay has no child of that name.
    engine::Button* OverlayButton(const char* name) {
        engine::GameObject* go = E().FindPath(std::string("Canvas/DeathOverlay/") + name);
        return go ? go->Get<engine::Button>() : nullptr;
    }
    PlayerController* runner = nullptr;
};

// Plays two deaths in one run. The first is revived through the video, and the second finds no
// revive left and leads home without a tap.
TEST_F(RunSceneDeathTest, TheOverlayRevivesThroughTheVideoThenTheNextDeathGoesHome) {
    ASSERT_TRUE(runner);
    auto* handler = runner->Get<DeathHandler>();
    ASSERT_TRUE(handler) << "beside the runner";
    ASSERT_TRUE(handler->deathMusic);
    ASSERT_TRUE(handler->reviveVideoPlayer) << "the shipped clip is there";
    EXPECT_FALSE(RevivePanel::Instance) << "the shipped run uses the overlay";
    engine::GameObject* manager = E().Find("GameManager");
    ASSERT_TRUE(manager);
    auto* music = manager->Get<engine::AudioSource>();
    ASSERT_TRUE(music && music->clip);
    // A substring match, so anything around the name, such as a folder or an extension, does not
    // matter.
    EXPECT_NE(music->clip->name.find("ZubbaFastRun"), std::string::npos);

    Simulate(5);  // past the intro, which starts the music
    ASSERT_TRUE(runner->Enabled());
    EXPECT_TRUE(music->IsPlaying());
    Kill();
    // No step lies between the death and this check, so Die itself has to stop the music.
    EXPECT_FALSE(music->IsPlaying());
    engine::GameObject* count = E().FindPath("Canvas/DeathOverlay/Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->Get<engine::Label>()->Text(), "剩余复活次数: 1");
    OverlayButton("播放视频复活")->Click();
    EXPECT_FLOAT_EQ(engine::GameTime::Scale(), 0);
    // Measured in real time, because the game's time scale is 0 while the video plays. The
    // ten-second cap turns a revive that never comes into a failed check instead of an endless
    // loop.
    const double start = E().time.realTime;
    while (handler->IsDead() && E().time.realTime - start < 10) Step();
    EXPECT_NEAR(E().time.realTime - start, 3, 0.1);
    EXPECT_TRUE(runner->IsInvincible());
    // The revive puts the runner in lane 1, which lies at x = 0.
    EXPECT_EQ(runner->currentLane, 1);
    EXPECT_EQ(runner->Xform().Position().x, 0);
    EXPECT_TRUE(music->IsPlaying());

    // The runner has just been seen to be invincible, so some play goes by before the second
    // death.
    Simulate(3.5);
    Kill();
    EXPECT_FALSE(E().FindPath("Canvas/DeathOverlay/Count")) << "no revive left";
    // Both durations are read from the handler, so the wait follows the scene's own values. The
    // extra 0.1 seconds carries it past the moment of the switch.
    Simulate(handler->deathMusic->Length() + handler->extraDelay + 0.1);
    EXPECT_EQ(E().ActiveSceneIndex(), scenes::HOME);
}

/// A run started from the home scene with an ice-cream item bought in its shop.
class DoubleScoreRunTest : public testsupport::SceneTestContext {
protected:
    void StartRunWithIceCream() {
        LoadRealScene(scenes::HOME);
        // The balance is exactly one item's price, enough for the single purchase made below.
        ShopManager::SetStoneCount(ShopManager::GlacinoPrice);
        Step();
        // The wheel input brings up the menu, which gets 0.7 seconds before the first tap on it.
        Play("1 wheel 1");
        Simulate(0.7);
        ASSERT_TRUE(Click("Canvas/MenuPanel/VLayout/ShopBtn"));
        ASSERT_TRUE(Click("Canvas/ShopPanel/GlacinoItem/BuyGlacinoBtn"));
        ASSERT_EQ(ShopManager::GlacinoCount(), 1);
        ASSERT_TRUE(Click("Canvas/ShopPanel/TitleBar/SClose"));
        ASSERT_TRUE(Click("Canvas/MenuPanel/VLayout/StartButton"));
        Simulate(0.5);
        ASSERT_EQ(E().ActiveSceneIndex(), scenes::RUN);
        ASSERT_TRUE(ShopManager::X2Active());
        // Fetched only now, because the start button has just loaded the scene this runner belongs
        // to.
        runner = PlayerController::Local.Get();
        ASSERT_TRUE(runner);
        Simulate(5);  // the intro, then some running
        ASSERT_TRUE(runner->Enabled());
    }
    void Kill() {
        runner->Get<engine::CharacterController>()->SetEnabled(false);
        runner->Die();
    }
    /// The score the HUD shows ("120米 / 340米" shows 120).
    int ShownScore() { return std::stoi(runner->distanceText->Text()); }
    PlayerController* runner = nullptr;
};

// The double score has to outlive a death that can still be revived and end with the one that
// cannot.
TEST_F(DoubleScoreRunTest, ARevivedDeathKeepsTheDoubleScoreAndTheFinalDeathEndsIt) {
    StartRunWithIceCream();
    Kill();
    // ShownScore relies on std::stoi stopping at the first character that is no digit, so only the
    // leading number is read.
    const int atDeath = ShownScore();
    ASSERT_GT(atDeath, 0);
    EXPECT_TRUE(ShopManager::X2Active()) << "a revive is still on offer";
    ASSERT_TRUE(Click("Canvas/DeathOverlay/播放视频复活"));
    auto* handler = runner->Get<DeathHandler>();
    // At 144 steps a second this allows ten seconds for the video to end.
    for (int frame = 0; frame < 144 * 10 && handler->IsDead(); ++frame) Step();
    ASSERT_FALSE(handler->IsDead());
    int shown = atDeath;
    for (int frame = 0; frame < 144; ++frame) {
        Step();
        // Compared with the frame before, so even a dip of a single frame fails.
        EXPECT_GE(ShownScore(), shown) << "the score never drops";
        shown = ShownScore();
    }
    EXPECT_TRUE(ShopManager::X2Active());
    // A second at about 10 a second: 24 more counted double (1.2 x 2), 12 without.
    EXPECT_GT(shown, atDeath + 20) << "still counted double";

    Kill();  // no revive left
    EXPECT_FALSE(ShopManager::X2Active());
    // The fallback of 9 differs from the expected 0, so a key that was never written fails too.
    EXPECT_EQ(engine::Prefs::GetInt("X2RemainingMeters", 9), 0);
}

// Choosing home gives up a revive that is still on offer, so the double score ends at the tap,
// before the scene changes on the next step.
TEST_F(DoubleScoreRunTest, GoingHomeFromTheOverlayEndsTheDoubleScore) {
    StartRunWithIceCream();
    Kill();
    ASSERT_TRUE(ShopManager::X2Active());
    ASSERT_TRUE(Click("Canvas/DeathOverlay/返回主页"));
    EXPECT_FALSE(ShopManager::X2Active());
    EXPECT_EQ(engine::Prefs::GetInt("X2Active", 9), 0);
    Step();
    EXPECT_EQ(E().ActiveSceneIndex(), scenes::HOME);
}

// The pause button sits in the HUD's corner; a dead runner has nothing to pause, and the
// revive video covers the button, so taps there must neither pause nor unfreeze the game.
TEST_F(RunSceneDeathTest, TapsOnThePauseButtonDoNothingWhileDeadOrWatchingTheReviveVideo) {
    ASSERT_TRUE(runner);
    auto* handler = runner->Get<DeathHandler>();
    engine::GameObject* pauseOverlay = runner->pauseOverlay.Get();
    ASSERT_TRUE(pauseOverlay);
    Simulate(5);
    Kill();
    ASSERT_TRUE(Click("Canvas/PauseButton"));
    EXPECT_FLOAT_EQ(engine::GameTime::Scale(), 1) << "the overlay's offer, no pause";
    EXPECT_FALSE(pauseOverlay->ActiveSelf());

    ASSERT_TRUE(Click("Canvas/DeathOverlay/播放视频复活"));
    ASSERT_FLOAT_EQ(engine::GameTime::Scale(), 0);
    // One tap would not be enough: the scale is already 0, so a tap that wrongly paused would
    // change nothing visible in it, and only a second one would resume the game.
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(Click("Canvas/PauseButton"));
        EXPECT_FLOAT_EQ(engine::GameTime::Scale(), 0) << "tap " << tap << ": still frozen";
        EXPECT_FALSE(pauseOverlay->ActiveSelf()) << "tap " << tap;
    }
    const double start = E().time.realTime;
    while (handler->IsDead() && E().time.realTime - start < 10) Step();
    ASSERT_FALSE(handler->IsDead());
    // Taken after the revive, so only ground covered by the revived run counts towards the 5
    // units.
    const float z = runner->Xform().Position().z;
    Simulate(1);
    EXPECT_FLOAT_EQ(engine::GameTime::Scale(), 1);
    EXPECT_FALSE(pauseOverlay->ActiveSelf());
    EXPECT_GT(runner->Xform().Position().z, z + 5) << "the revived run goes on";
}

}  // namespace
