/*
 * Covers what a final death pays out and what a revive restores. Several tests call RealDie
 * through the probe to check banking and the high score alone; the others let a fall or an
 * obstacle kill the runner during normal frames. Payouts build up over a run's revives, so the
 * order of deaths matters.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "engine/input/PlayerInput.h"
#include "game/Parkour/HighScoreManager.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/ShopManager.h"

using P = PlayerControllerProbe;

namespace {

TEST_F(RunnerTest, RealDeathBanksAtLeastOneStone) {
    struct Case {
        int coins, stones;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{7, 7}}) {
        // A new runner for each case, because a runner remembers what it has already banked.
        engine::GameObject* other = E().CreateObject("Runner");
        other->Add<engine::CharacterController>();
        auto* fresh = other->Add<PlayerController>();
        ShopManager::SetStoneCount(0);
        fresh->coins = c.coins;
        P::RealDie(*fresh);
        EXPECT_EQ(ShopManager::StoneCount(), c.stones) << c.coins;
        EXPECT_EQ(fresh->coins, c.coins) << "the run's count itself is kept";
    }
}

TEST_F(RunnerTest, BankingAcrossRevivesPaysEachCoinOnce) {
    struct Case {
        int coinsAtDeath;
        int paid;
    };
    Step();
    int total = 0;
    // Each death pays the coins gained since the last one, but at least 1: 5, then 5 - 5 = 0
    // raised to 1, then 12 - 5 = 7, then 20 - 12 = 8. The raised stone does not count as a banked
    // coin, or the third death would pay 6.
    for (const Case& c : {Case{5, 5}, Case{5, 1}, Case{12, 7}, Case{20, 8}}) {
        runner->coins = c.coinsAtDeath;
        P::RealDie(*runner);
        total += c.paid;
        EXPECT_EQ(ShopManager::StoneCount(), total) << c.coinsAtDeath;
        runner->Revive();
    }
}

TEST_F(RunnerTest, DoubleScoreOnHardOffersThreeTimesTheDistanceThenEnds) {
    engine::Prefs::SetInt("Difficulty", 2);
    ShopManager::SetX2Active(true);
    ShopManager::SetX2RemainingMeters(2147483647);
    Step();
    runnerObject->transform.SetPosition({0, 0.1f, P::StartZ(*runner) + 100});
    P::RealDie(*runner);
    // 100 m times 3, which is hard's 1.5 doubled.
    EXPECT_EQ(HighScoreManager::Get(), 300);
    EXPECT_EQ(engine::Prefs::GetInt("X2Active", 9), 0);
    EXPECT_EQ(engine::Prefs::GetInt("X2RemainingMeters", 9), 0);
}

TEST_F(RunnerTest, AFallBelowMinusTenDiesOnce) {
    EndStartInvincibility();
    E().Destroy(ground);
    int frames = 0;
    // The frame limit keeps a runner that never falls from hanging the test.
    while (Y() >= -10 && frames++ < 2000) {
        Step();
        // Asked again because the step may just have crossed -10, where the death is allowed.
        if (Y() >= -10) {
            EXPECT_FALSE(Dead());
        }
    }
    // Extra frames below the limit: a second death would bank at least one more stone and show in
    // the count.
    Step(3);
    EXPECT_TRUE(Dead());
    EXPECT_EQ(ShopManager::StoneCount(), 1) << "one death, one stone";
    EXPECT_FALSE(P::LastHit(*runner)) << "a fall names no obstacle";
    EXPECT_EQ(E().ActiveSceneIndex(), 0);
}

TEST_F(RunnerTest, ReviveRestoresTheRunnerAndRemovesTheKiller) {
    engine::GameObject* genObject = E().CreateObject("Gen");
    genObject->Add<LevelGenerator>();
    runnerObject->Add<engine::PlayerInput>();
    EndStartInvincibility();
    Step(20);
    runner->currentLane = 2;
    Simulate(0.5);
    // Leaves the runner mid-slide with a lowered capsule, so the revive has something to undo.
    P::OnSlide(*runner);
    engine::Ref<engine::GameObject> killer =
        MakeBox("LowBarrier (Copy)", {3, 0.35f, Z() + 1.5f}, {2, 0.7f, 0.4f}, 0, "Obstacle");
    Simulate(0.3);
    ASSERT_TRUE(Dead());
    const float deathZ = Z();
    // Put into the disabled state by hand, so that Revive has to switch it on again.
    cc->SetEnabled(false);
    runner->Revive();
    EXPECT_TRUE(cc->Enabled());
    EXPECT_EQ(runner->currentLane, 1);
    // Back in the middle lane and 2 m past the place of death, at once and without a frame in
    // between.
    EXPECT_EQ(runnerObject->transform.Position(), (engine::Vec3{0, 0.5f, deathZ + 2}));
    EXPECT_FLOAT_EQ(P::InvincibleTimer(*runner), 3);
    EXPECT_FALSE(P::IsSliding(*runner));
    EXPECT_FLOAT_EQ(cc->height, 1.8f) << "the capsule is full size again";
    EXPECT_TRUE(anim->IsInState("Run"));
    Step();
    // The reference reads as empty once its object is destroyed, which is checked one frame after
    // the revive.
    EXPECT_FALSE(killer) << "the obstacle that killed is given back";
    Simulate(1);
    EXPECT_FALSE(Dead());
    EXPECT_GT(Z(), deathZ + 10) << "the run goes on";
}

}  // namespace
