/*
 * Checks the progress that outlives a run: high score, difficulty, stones, consumables, skins and
 * the score doubler. The managers are called through static functions and keep their values in
 * Prefs, so the tests need no scene objects. They write through a manager and read back through it
 * or through the raw key, which also lets them store values that the setters would not produce.
 * Limits matter most here: counts stop at 0 and at the largest int, and each write must survive an
 * engine restart.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/prefs/Prefs.h"
#include "game/Parkour/DifficultyManager.h"
#include "game/Parkour/HighScoreManager.h"
#include "game/Parkour/ShopManager.h"
#include "support/SceneTestContext.h"

using engine::Prefs;
using Skin = ShopManager::Skin;

namespace {

class ProgressStoreTest : public testsupport::SceneTestContext {};

TEST_F(ProgressStoreTest, FreshDeviceDefaults) {
    EXPECT_EQ(HighScoreManager::Get(), 0);
    EXPECT_EQ(DifficultyManager::Current(), Difficulty::Normal);
    EXPECT_EQ(ShopManager::StoneCount(), 0);
    EXPECT_EQ(ShopManager::FizzelCount(), 0);
    EXPECT_EQ(ShopManager::GlacinoCount(), 0);
    // This skin is owned without any unlock having been stored, unlike the other one.
    EXPECT_TRUE(ShopManager::IsSkinOwned(Skin::Lumeko));
    EXPECT_FALSE(ShopManager::IsSkinOwned(Skin::Olvanet));
    // The normal difficulty's factor with the doubler off.
    EXPECT_FLOAT_EQ(ShopManager::GetScoreMultiplier(), 1.2f);
}

TEST_F(ProgressStoreTest, DifficultyRowsAndMultipliers) {
    struct Case {
        int stored;
        bool x2;
        float minGap, maxGap;
        int minObs, maxObs;
        float train, tamsel, safeStart, multiplier;
    };
    // The doubler multiplies the difficulty's own factor: hard gives 1.5, or 1.5 * 2 = 3.0 with it
    // on. The gap, obstacle and probability columns do not depend on it.
    const Case cases[] = {
        {0, false, 16, 26, 1, 1, 0.08f, 0.12f, 100, 1.0f},
        {0, true, 16, 26, 1, 1, 0.08f, 0.12f, 100, 2.0f},
        {1, false, 8, 16, 1, 2, 0.28f, 0.10f, 80, 1.2f},
        {1, true, 8, 16, 1, 2, 0.28f, 0.10f, 80, 2.4f},
        {2, false, 5, 10, 2, 2, 0.45f, 0.08f, 60, 1.5f},
        {2, true, 5, 10, 2, 2, 0.45f, 0.08f, 60, 3.0f},
        {7, false, 8, 16, 1, 2, 0.28f, 0.10f, 80, 1.2f},  // out of range: normal row, kept as is
        {-1, false, 8, 16, 1, 2, 0.28f, 0.10f, 80, 1.2f},
    };
    for (const Case& c : cases) {
        // Written to the raw key because 7 and -1 have no name in the enum.
        Prefs::SetInt("Difficulty", c.stored);
        ShopManager::SetX2Active(c.x2);
        DifficultyParams p = DifficultyManager::GetParams();
        // Current hands back the stored number even when it is out of range; only the parameters
        // and the multiplier fall back to the normal row.
        EXPECT_EQ(static_cast<int>(DifficultyManager::Current()), c.stored);
        EXPECT_EQ(p.minGap, c.minGap) << c.stored;
        EXPECT_EQ(p.maxGap, c.maxGap);
        EXPECT_EQ(p.minObsCount, c.minObs);
        EXPECT_EQ(p.maxObsCount, c.maxObs);
        EXPECT_EQ(p.trainProb, c.train);
        EXPECT_EQ(p.tamselProb, c.tamsel);
        EXPECT_EQ(p.safeStart, c.safeStart);
        EXPECT_FLOAT_EQ(ShopManager::GetScoreMultiplier(), c.multiplier) << c.stored << c.x2;
    }
}

TEST_F(ProgressStoreTest, ShopOperationsEdgeCases) {
    ShopManager::SetStoneCount(500);
    EXPECT_TRUE(ShopManager::SpendStones(500));
    EXPECT_EQ(ShopManager::StoneCount(), 0);
    // One stone short: a refused purchase must leave both the stones and the item count as they
    // were.
    ShopManager::SetStoneCount(499);
    EXPECT_FALSE(ShopManager::SpendStones(500));
    EXPECT_EQ(ShopManager::StoneCount(), 499);
    EXPECT_FALSE(ShopManager::BuyFizzel());
    EXPECT_EQ(ShopManager::FizzelCount(), 0);
    // Buying one of each uses up exactly 1000 stones, so the two prices together are 1000.
    ShopManager::SetStoneCount(1000);
    EXPECT_TRUE(ShopManager::BuyFizzel());
    EXPECT_TRUE(ShopManager::BuyGlacino());
    EXPECT_EQ(ShopManager::StoneCount(), 0);
    EXPECT_EQ(ShopManager::FizzelCount(), 1);
    EXPECT_EQ(ShopManager::GlacinoCount(), 1);

    ShopManager::SetStoneCount(-5);
    // The fallback of 99 shows that a 0 was really written for -5, and that the key is not simply
    // absent.
    EXPECT_EQ(Prefs::GetInt("StoneCount", 99), 0);
    ShopManager::SetFizzelCount(-1);
    ShopManager::SetGlacinoCount(-1);
    ShopManager::SetX2RemainingMeters(-1);
    EXPECT_EQ(ShopManager::FizzelCount(), 0);
    EXPECT_EQ(ShopManager::GlacinoCount(), 0);
    EXPECT_EQ(ShopManager::X2RemainingMeters(), 0);

    HighScoreManager::TrySet(340);
    // Only a strictly higher score is a new record, so equalling 340 is refused and 341 is
    // accepted.
    EXPECT_FALSE(HighScoreManager::TrySet(340));
    EXPECT_FALSE(HighScoreManager::TrySet(10));
    EXPECT_TRUE(HighScoreManager::TrySet(341));
    EXPECT_EQ(HighScoreManager::Get(), 341);

    ShopManager::UnlockSkin(Skin::Lumeko);
    EXPECT_EQ(Prefs::GetInt("SkinOwned_Lumeko"), 1);
    ShopManager::UnlockSkin(Skin::Olvanet);
    EXPECT_TRUE(ShopManager::IsSkinOwned(Skin::Olvanet));
    // A skin value without a name uses its number in the key, so ownership stored that way is
    // still found.
    Prefs::SetInt("SkinOwned_7", 1);
    EXPECT_TRUE(ShopManager::IsSkinOwned(static_cast<Skin>(7)));
    Prefs::SetInt("X2Active", 2);
    EXPECT_FALSE(ShopManager::X2Active()) << "only exactly 1 counts as active";
}

TEST_F(ProgressStoreTest, ConsumeGlacinoAndTryUseFizzel) {
    Prefs::SetInt("X2Active", 1);
    // With no Glacino in stock the call fails and also clears a doubler left active from before;
    // the fallback of 9 proves that the 0 was written.
    EXPECT_FALSE(ShopManager::ConsumeGlacino());
    EXPECT_EQ(Prefs::GetInt("X2Active", 9), 0);

    ShopManager::SetGlacinoCount(2);
    EXPECT_TRUE(ShopManager::ConsumeGlacino());
    EXPECT_EQ(ShopManager::GlacinoCount(), 1);
    EXPECT_EQ(Prefs::GetInt("X2Active"), 1);
    // The largest int, so the distance does not run out during a run; the doubler is ended by
    // ResetX2 instead.
    EXPECT_EQ(Prefs::GetInt("X2RemainingMeters"), 2147483647);
    ShopManager::ResetX2();
    EXPECT_FALSE(ShopManager::X2Active());
    EXPECT_EQ(ShopManager::X2RemainingMeters(), 0);

    struct Case {
        int soda, free;
        bool paid;
        int sodaAfter, freeAfter;
    };
    // Stored cans go first and free ones are touched only when the stock is empty: 2 stored and 1
    // free leave 1 and 1, while 0 and 1 leave 0 and 0. The free count belongs to the caller and is
    // changed in place.
    for (const Case& c : {Case{2, 1, true, 1, 1}, Case{0, 1, true, 0, 0}, Case{0, 0, false, 0, 0},
                          Case{1, 0, true, 0, 0}}) {
        ShopManager::SetFizzelCount(c.soda);
        int freeLeft = c.free;
        EXPECT_EQ(ShopManager::TryUseFizzel(freeLeft), c.paid);
        EXPECT_EQ(ShopManager::FizzelCount(), c.sodaAfter);
        EXPECT_EQ(freeLeft, c.freeAfter);
    }
}

TEST_F(ProgressStoreTest, AdditionsSaturateInsteadOfLosingProgress) {
    ShopManager::SetStoneCount(INT_MAX - 10);
    // INT_MAX - 10 + 100 does not fit in an int, so a plain addition would overflow; the count
    // must stop at the limit.
    ShopManager::AddStones(100);
    EXPECT_EQ(ShopManager::StoneCount(), INT_MAX);
    ShopManager::AddStones(INT_MAX);
    EXPECT_EQ(ShopManager::StoneCount(), INT_MAX);

    ShopManager::SetFizzelCount(INT_MAX);
    ShopManager::SetGlacinoCount(INT_MAX);
    ShopManager::SetStoneCount(10000);
    // Buying with a full stock still succeeds, and the count stays at the limit without wrapping
    // to a negative number.
    EXPECT_TRUE(ShopManager::BuyFizzel());
    EXPECT_TRUE(ShopManager::BuyGlacino());
    EXPECT_EQ(ShopManager::FizzelCount(), INT_MAX);
    EXPECT_EQ(ShopManager::GlacinoCount(), INT_MAX);
}

TEST_F(ProgressStoreTest, EveryWriteIsSavedAtOnce) {
    ShopManager::AddStones(42);
    DifficultyManager::SetCurrent(Difficulty::Hard);
    HighScoreManager::TrySet(7);
    ShopManager::UnlockSkin(Skin::Olvanet);
    RestartEngine();  // no explicit save: each write saved already
    // A write that was not saved would come back as its default here: no stones, normal
    // difficulty, score 0 and a skin not owned.
    EXPECT_EQ(ShopManager::StoneCount(), 42);
    EXPECT_EQ(DifficultyManager::Current(), Difficulty::Hard);
    EXPECT_EQ(HighScoreManager::Get(), 7);
    EXPECT_TRUE(ShopManager::IsSkinOwned(Skin::Olvanet));
}

}  // namespace
