/*
 * Follows pieces through their life in the generator's pools: spawned under WorldRoot and
 * registered, released to an inactive copy under the pool root, then handed out again. Most tests
 * use an idle generator, so the pieces counted are the ones the test spawned. A Step comes first
 * because pools and roots do not exist before it, and later Steps let pending destruction take
 * effect. Pieces that may be destroyed are held in a Ref, which can report a missing object where
 * a raw pointer would dangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TrackFixture.h"
#include "engine/tween/Tweens.h"

using engine::GameObject;
using engine::Ref;

namespace {

class TrackPoolTest : public TrackTest {};

TEST_F(TrackPoolTest, FirstFrameMakesTheRootsAndAPoolPerSetTemplate) {
    LevelGenerator* gen = MakeIdleGenerator({"Coin", "Train"});
    EXPECT_EQ(WorldRoot(), nullptr);
    Step();
    ASSERT_NE(WorldRoot(), nullptr);
    ASSERT_NE(PoolRoot(), nullptr);
    EXPECT_EQ(WorldRoot()->transform.Parent(), nullptr);
    // The pool root hangs under the generator, while WorldRoot has no parent, so placed pieces do
    // not depend on the generator's transform.
    EXPECT_EQ(PoolRoot()->transform.Parent(), &gen->Owner().transform);
    for (const char* key : ALL_PIECES) {
        const bool made = std::string(key) == "Coin" || std::string(key) == "Train";
        // 0 means an empty pool and -1 no pool at all. A key without a template gets none.
        EXPECT_EQ(P::IdleCount(*gen, key), made ? 0 : -1) << key;
    }
}

TEST_F(TrackPoolTest, KeepsThirtyIdleCopiesAndHandsOutTheLastReleasedFirst) {
    LevelGenerator* gen = MakeIdleGenerator({"Coin"});
    Step();
    std::vector<Ref<GameObject>> coins;
    // Five more than the idle limit, spawned with none released in between, so they are 35
    // separate copies.
    for (int i = 0; i < 35; ++i) coins.emplace_back(gen->SpawnCoin(0, 1, 10.0f + i));
    EXPECT_EQ(gen->RegisteredCount(), 35u);
    for (auto& coin : coins) gen->Release(coin.Get());
    // The limit applies at release: the first 30 are kept and the last five are turned away. The
    // registry forgets all 35 either way.
    EXPECT_EQ(P::IdleCount(*gen, "Coin"), 30);
    EXPECT_EQ(gen->RegisteredCount(), 0u);
    // Lets the destruction of the five surplus copies finish before their Refs are checked.
    Step();
    for (int i = 0; i < 35; ++i) {
        if (i < 30) {
            ASSERT_TRUE(coins[i]) << i;
            EXPECT_FALSE(coins[i]->ActiveSelf()) << i;
            EXPECT_EQ(coins[i]->transform.Parent(), &PoolRoot()->transform) << i;
        } else {
            EXPECT_TRUE(coins[i].IsMissing()) << "released past the limit: " << i;
        }
    }

    GameObject* again = gen->SpawnCoin(3, 0.5f, 400);
    // The pool works as a stack. Copy 29 was the last one accepted, so it comes out first and copy
    // 28 follows.
    EXPECT_EQ(again, coins[29].Get());
    EXPECT_TRUE(again->ActiveInHierarchy());
    EXPECT_EQ(again->transform.Parent(), &WorldRoot()->transform);
    EXPECT_EQ(again->transform.Position(), (engine::Vec3{3, 0.5f, 400}));
    EXPECT_EQ(gen->SpawnCoin(0, 1, 401), coins[28].Get());
}

TEST_F(TrackPoolTest, ReleasingTwiceIsANoOpAndTheCopyComesBackAlive) {
    LevelGenerator* gen = MakeIdleGenerator({"Coin"});
    Step();
    Ref<GameObject> coin = gen->SpawnCoin(0, 1, 50);
    gen->Release(coin.Get());
    gen->Release(coin.Get());
    // If the second release were stored too, the count would be 2 and the next two spawns would
    // return the same object.
    EXPECT_EQ(P::IdleCount(*gen, "Coin"), 1);
    // A wrongly requested destruction would show after this frame, not before.
    Step();
    ASSERT_TRUE(coin) << "a second release must not destroy the idle copy";

    GameObject* first = gen->SpawnCoin(0, 1, 60);
    GameObject* second = gen->SpawnCoin(0, 1, 70);
    EXPECT_EQ(first, coin.Get());
    // The pool held a single copy, so the second spawn has to make a new one.
    EXPECT_NE(second, first);
    Step();
    EXPECT_TRUE(coin);
    EXPECT_TRUE(coin->ActiveInHierarchy());
    EXPECT_EQ(gen->RegisteredCount(), 2u);
}

TEST_F(TrackPoolTest, ReleaseOfNothingOfADestroyedOrOfAStrangerObject) {
    LevelGenerator* gen = MakeIdleGenerator({"Coin"});
    Step();
    gen->Release(nullptr);
    EXPECT_EQ(gen->RegisteredCount(), 0u);

    // Destroyed by someone else, then given back: no pool takes it and the registry forgets it.
    Ref<GameObject> coin = gen->SpawnCoin(0, 1, 50);
    E().Destroy(coin.Get());
    // No Step has run since Destroy, so the object is still on its way out. Pooling it now would
    // later hand out a dead copy.
    gen->Release(coin.Get());
    EXPECT_EQ(P::IdleCount(*gen, "Coin"), 0);
    EXPECT_EQ(gen->RegisteredCount(), 0u);

    Ref<GameObject> stranger = E().CreateObject("Stranger");
    // An object that belongs to no pool is destroyed on release instead of being kept.
    gen->Release(stranger.Get());
    Step();
    EXPECT_TRUE(coin.IsMissing());
    EXPECT_TRUE(stranger.IsMissing());
    EXPECT_EQ(P::IdleCount(*gen, "Coin"), 0);
    EXPECT_EQ(gen->RegisteredCount(), 0u);
    // The pool still serves new coins after these odd releases.
    EXPECT_NE(gen->SpawnCoin(0, 1, 60), nullptr);
}

TEST_F(TrackPoolTest, AReleasedCopyStopsItsTweens) {
    LevelGenerator* gen = MakeIdleGenerator({"Coin"});
    Step();
    GameObject* coin = gen->SpawnCoin(0, 1, 50);
    const engine::TweenId rise = engine::Tweens::MoveY(coin->transform, 5, 1);
    // One frame gets the tween under way, so the release interrupts a running movement.
    Step();
    gen->Release(coin);
    // Read after the release. A tween that survived would move the idle copy during the ten frames
    // below, and with it the next piece made from that copy.
    const float y = coin->transform.Position().y;
    EXPECT_FALSE(E().Get<engine::TweenSystem>().IsActive(rise));
    Step(10);
    EXPECT_EQ(coin->transform.Position().y, y);
}

TEST_F(TrackPoolTest, PlacesEachPieceWithItsTurn) {
    LevelGenerator* gen = MakeIdleGenerator();
    Step();
    struct Case {
        const char* key;
        engine::Vec3 euler;
    };
    // The turn depends on the key alone, while position and height are taken from the call as
    // given.
    const Case cases[] = {
        {"LowBarrier", {90, -90, 90}}, {"HighBarrier", {0, 0, 180}}, {"TamselBlock", {0, 0, 180}},
        {"KickBlock", {0, 0, 180}},    {"Train", {0, 180, 0}},       {"StoneItem", {0, 0, 0}},
        {"Coin", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        GameObject* piece = P::SpawnAt(*gen, c.key, -3, 0.7f, 120);
        ASSERT_NE(piece, nullptr) << c.key;
        EXPECT_EQ(piece->transform.Position(), (engine::Vec3{-3, 0.7f, 120})) << c.key;
        EXPECT_LT(engine::AngleBetween(piece->transform.Rotation(), engine::Quat::Euler(c.euler)),
                  0.01f)
            << c.key;
        EXPECT_EQ(piece->transform.Parent(), &WorldRoot()->transform) << c.key;
    }
    EXPECT_EQ(gen->RegisteredCount(), std::size(cases));
}

TEST_F(TrackPoolTest, RecyclesWhatFallsBehindTheLineButNotWhatLiesOnIt) {
    LevelGenerator* gen = MakeGenerator({"Coin", "LowBarrier"});
    Step();
    Ref<GameObject> onLine = gen->SpawnCoin(0, 1, 200);
    Ref<GameObject> behind = gen->SpawnCoin(0, 1, 199.99f);
    Ref<GameObject> barrier = P::SpawnAt(*gen, "LowBarrier", 0, 0.35f, 150);
    // Replaces the recorded rows with one just behind the line, one on it and one ahead.
    P::ObstacleZs(*gen) = {199.5f, 200, 250};

    SetRunnerZ(500);  // the line is 500 - 100 * 2 - 100 = 200
    // This frame recycles and also lays new track ahead of the runner, so the checks below cover
    // old and new pieces together.
    Step();
    EXPECT_TRUE(onLine->ActiveInHierarchy());
    EXPECT_FALSE(behind->ActiveInHierarchy());
    EXPECT_FALSE(barrier->ActiveInHierarchy());
    for (float z : PlacedZs("")) EXPECT_GE(z, 200);
    const std::vector<float>& rows = P::ObstacleZs(*gen);
    // Recorded rows are trimmed by the same rule as pieces: 199.5 goes and 200 stays at the front.
    EXPECT_EQ(rows.front(), 200);
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](float z) { return z < 200; }));
    // Registry and scene must agree, or a recycled piece would stay registered or a placed one go
    // untracked.
    EXPECT_EQ(gen->RegisteredCount(), Placed("").size());
}

TEST_F(TrackPoolTest, ClearingAheadTakesOnlyObstaclesStrictlyInsideTheStretch) {
    LevelGenerator* gen = MakeIdleGenerator();
    Step();
    struct Case {
        const char* key;
        float z;
        bool cleared;
    };
    // The stretch runs from 100 to 150 with both ends excluded, so 100.01 and 149.99 are cleared
    // but 100 and 150 are not. Tiles, coins and items inside it stay.
    const Case cases[] = {
        {"LowBarrier", 100, false},  {"LowBarrier", 100.01f, true}, {"HighBarrier", 120, true},
        {"Train", 130, true},        {"TamselBlock", 140, true},    {"HighBarrier", 149.99f, true},
        {"HighBarrier", 150, false}, {"Coin", 120, false},          {"Ground", 120, false},
        {"StoneItem", 120, false},   {"KickBlock", 120, false},
    };
    std::vector<Ref<GameObject>> pieces;
    for (const Case& c : cases) pieces.emplace_back(P::SpawnAt(*gen, c.key, 0, 1, c.z));
    // Scenery under WorldRoot that the generator did not spawn. It lies inside the stretch and has
    // to be left alone.
    GameObject* house = E().CreateObject("House0 (Copy)", &WorldRoot()->transform);
    house->transform.SetPosition({9, 0.5f, 120});

    gen->ClearAheadObstacles(100, 50);
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(pieces[i]) << cases[i].key << " at " << cases[i].z;
        EXPECT_EQ(!pieces[i]->ActiveInHierarchy(), cases[i].cleared)
            << cases[i].key << " at " << cases[i].z;
    }
    EXPECT_TRUE(house->ActiveInHierarchy());
}

TEST_F(TrackPoolTest, ClearingAheadOnlyMovesTheObstacleCursorForward) {
    LevelGenerator* gen = MakeIdleGenerator();
    Step();
    struct Case {
        float cursor;
        float after;
    };
    // The stretch ends at 150. A cursor inside it jumps to that end so no new row fills the
    // cleared space, while one at or past the end stays, since moving it back would lay rows over
    // existing ones.
    for (const Case& c : {Case{120, 150}, Case{400, 400}, Case{150, 150}}) {
        P::NextObstacleZ(*gen) = c.cursor;
        gen->ClearAheadObstacles(100, 50);
        EXPECT_EQ(P::NextObstacleZ(*gen), c.after) << "cursor at " << c.cursor;
    }
}

}  // namespace
