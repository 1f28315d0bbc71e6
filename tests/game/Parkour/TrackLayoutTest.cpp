/*
 * Checks where the track generator puts tiles, rows, coins and items along z. Some tests give the
 * generator a runner and let a Step lay the track from the stored difficulty, then read the placed
 * pieces and private cursors. Others use an idle generator: one Step builds its pools and roots,
 * then the test sets a cursor and calls a single laying function by hand. Scripted random draws
 * are used up in the order the generator asks for them, so a changed order or number of draws
 * breaks these tests even when the track still looks right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TrackFixture.h"

using engine::GameObject;

namespace {

class TrackLayoutTest : public TrackTest {
protected:
    /// Lays one obstacle row at z from scripted draws; the gap draw is part of `draws`.
    void Row(LevelGenerator& gen, float z, std::deque<double> draws) {
        // The script must hold one value for each draw of the row, in order. Callers check
        // ScriptedLeft afterwards to catch a draw that was skipped.
        E().random.Script(std::move(draws));
        P::NextObstacleZ(gen) = z;
        // The horizon is half a unit past the cursor, so one row fits and the gap draw carries the
        // cursor beyond it. With z 1000 and gap 20 the cursor ends at 1020, past 1000.5.
        P::GenerateObstacles(gen, z + 0.5f);
    }

    /// Pieces placed at exactly z.
    std::vector<GameObject*> At(float z) {
        std::vector<GameObject*> out;
        for (GameObject* go : Placed("")) {
            // Exact float comparison works because a row's pieces take the cursor value itself as
            // their z, with no arithmetic in between.
            if (go->transform.Position().z == z) out.push_back(go);
        }
        return out;
    }
};

TEST_F(TrackLayoutTest, StartPositionsFollowTheStoredDifficulty) {
    struct Case {
        int stored;
        float safeStart, minGap, maxGap;
    };
    // Columns are the stored value, the distance to the first row, and the smallest and largest
    // gap between rows. Higher values start sooner and pack rows tighter.
    const Case cases[] = {{0, 100, 16, 26}, {1, 80, 8, 16}, {2, 60, 5, 10}};
    for (const Case& c : cases) {
        Restart();
        SetDifficulty(c.stored);
        runner->laneWidth = 2.5f;
        // The runner starts away from zero to show that start positions are relative to it. 250 is
        // also no multiple of the tile length, so the first tile has to be rounded down to 200.
        SetRunnerZ(250);
        LevelGenerator* gen = MakeGenerator();
        Step();
        const std::string what = "difficulty " + std::to_string(c.stored);
        EXPECT_EQ(gen->laneWidth, 2.5f) << what;
        EXPECT_EQ(gen->obstacleMinGap, c.minGap) << what;
        EXPECT_EQ(gen->obstacleMaxGap, c.maxGap) << what;
        EXPECT_EQ(gen->safeStartDistance, c.safeStart) << what;

        const std::vector<float>& rows = P::ObstacleZs(*gen);
        ASSERT_GE(rows.size(), 2u) << what;
        // The first row lies exactly at the safe distance, for example 250 + 80 = 330 at
        // difficulty 1. The random gap applies from the second row on.
        EXPECT_EQ(rows[0], 250 + c.safeStart) << what;
        EXPECT_GE(rows[1] - rows[0], c.minGap) << what;
        EXPECT_LE(rows[1] - rows[0], c.maxGap) << what;

        std::vector<float> tiles = PlacedZs("Ground");
        // Placed pieces come in child order, which need not be order along the track, so the
        // positions are sorted before comparing.
        std::sort(tiles.begin(), tiles.end());
        EXPECT_EQ(tiles, (std::vector<float>{200, 300, 400, 500})) << what;
        for (GameObject* tile : Placed("Ground")) {
            EXPECT_EQ(tile->transform.Position().x, 0) << what;
            EXPECT_EQ(tile->transform.Position().y, 0.001f) << what;
        }
        const std::vector<float> coins = PlacedZs("Coin");
        ASSERT_FALSE(coins.empty()) << what;
        // Coins start 30 ahead of the runner, stone items 40 and kick blocks 80, here 280, 290 and
        // 330. The earliest row is at 310, too far away to push the first coin on.
        EXPECT_EQ(*std::min_element(coins.begin(), coins.end()), 280) << what;
        for (GameObject* coin : Placed("Coin")) {
            const float x = coin->transform.Position().x;
            EXPECT_TRUE(x == -2.5f || x == 0 || x == 2.5f) << what << ": coin at x " << x;
        }
        const std::vector<float> stones = PlacedZs("StoneItem");
        ASSERT_FALSE(stones.empty()) << what;
        EXPECT_EQ(*std::min_element(stones.begin(), stones.end()), 290) << what;
        EXPECT_EQ(PlacedZs("KickBlock"), (std::vector<float>{330, 430, 530})) << what;
    }
}

TEST_F(TrackLayoutTest, RowsHoldTheirDifficultysCountInDistinctLanes) {
    struct Case {
        int stored;
        int minCount, maxCount;
        float minGap, maxGap;
    };
    // Columns are the stored value, the fewest and most pieces in an ordinary row, and the gap
    // range.
    const Case cases[] = {{0, 1, 1, 16, 26}, {1, 1, 2, 8, 16}, {2, 2, 2, 5, 10}};
    for (const Case& c : cases) {
        Restart();
        SetDifficulty(c.stored);
        LevelGenerator* gen = MakeGenerator({"LowBarrier", "HighBarrier", "Train", "TamselBlock"});
        gen->tilesAhead = 40;  // one frame lays 4000 units of rows
        Step();
        const std::string what = "difficulty " + std::to_string(c.stored);

        // Pieces of one row share the same z, so an exact float key groups them, and the map then
        // walks the rows in track order.
        std::map<float, std::vector<GameObject*>> rows;
        for (GameObject* go : Placed("")) rows[go->transform.Position().z].push_back(go);
        std::set<size_t> counts;
        // Far enough back that the first flight block passes the spacing check below.
        float lastFlight = -1e9f;
        for (const auto& [z, pieces] : rows) {
            if (pieces.front()->Name().find("TamselBlock") != std::string::npos) {
                // A flight block fills its row alone and needs more than 150 units since the one
                // before. Such rows are left out of the counts, or their single piece would spoil
                // the minimum of 2 at difficulty 2.
                EXPECT_EQ(pieces.size(), 1u) << what << " at " << z;
                EXPECT_GT(z - lastFlight, 150) << what << " at " << z;
                lastFlight = z;
                continue;
            }
            counts.insert(pieces.size());
            std::set<float> xs;
            for (GameObject* piece : pieces) {
                const float x = piece->transform.Position().x;
                EXPECT_TRUE(x == -3 || x == 0 || x == 3) << what << " at " << z << ": x " << x;
                xs.insert(x);
            }
            EXPECT_EQ(xs.size(), pieces.size()) << what << ": two pieces share a lane at " << z;
        }
        // The set is sorted, so its ends are the smallest and largest row seen. Equality demands
        // that both extremes really occur, which is why so long a track is laid.
        EXPECT_EQ(*counts.begin(), static_cast<size_t>(c.minCount)) << what;
        EXPECT_EQ(*counts.rbegin(), static_cast<size_t>(c.maxCount)) << what;
        EXPECT_GT(lastFlight, 0) << what << ": no flight block in 4000 units";

        const std::vector<float>& zs = P::ObstacleZs(*gen);
        // Even the widest gap of 26 gives about 150 rows over the 3900 units after the safe start,
        // so 100 leaves a margin.
        ASSERT_GT(zs.size(), 100u) << what;
        for (size_t i = 1; i < zs.size(); ++i) {
            // The cursor is a float sum. Near 4000 neighbouring floats are about 0.00024 apart, so
            // a measured gap can miss its bound by a rounding step.
            EXPECT_GE(zs[i] - zs[i - 1], c.minGap - 1e-3f) << what;
            EXPECT_LE(zs[i] - zs[i - 1], c.maxGap + 1e-3f) << what;
        }
    }
}

TEST_F(TrackLayoutTest, ScriptedRowsPlaceTheDrawnKindsInTheShuffledLanes) {
    SetDifficulty(1);  // trains below 0.28, low barriers below 0.68
    LevelGenerator* gen = MakeIdleGenerator();
    // The barrier templates are scaled by 2 so that the expected scales below can only come from
    // placement, not from the template.
    E().assets.Template("LowBarrier")->transform.SetLocalScale({2, 2, 2});
    E().assets.Template("HighBarrier")->transform.SetLocalScale({2, 2, 2});
    Step();
    struct Piece {
        const char* name;
        float x, y;
        engine::Vec3 euler;
        engine::Vec3 scale;
    };
    struct Case {
        const char* what;
        std::deque<double> draws;
        std::vector<Piece> pieces;
    };
    // Draws run: flight chance, piece count, two lane swaps, a kind per piece with one extra value
    // for a train, then the gap. A flight block takes just its chance, a lane and the gap. Lanes
    // 0, 1 and 2 lie at x -3, 0 and 3, and pieces are listed in the order they are laid.
    const Case cases[] = {
        // row, two pieces, lanes {0,1,2} -> swap(2,0) -> swap(1,1): lanes 2 then 1
        {"low at the train threshold, then a train",
         {0.5, 2, 0, 1, 0.28, 0.1, 1.5, 20},
         {{"LowBarrier", 3, 0.35f, {90, -90, 90}, {1, 1, 1}},
          {"Train", 0, 0, {0, 180, 0}, {1, 1, 1}}}},
        // one piece, lanes {0,1,2} -> swap(2,2) -> swap(1,0): lane 1
        {"high barrier",
         {0.5, 1, 2, 0, 0.9, 20},
         {{"HighBarrier", 0, 0.9f, {0, 0, 180}, {0.9f, 1.2f, 1}}}},
        {"flight block", {0.05, 0, 20}, {{"TamselBlock", -3, 0.5f, {0, 0, 180}, {1, 1, 1}}}},
    };
    float z = 1000;
    for (const Case& c : cases) {
        // Puts the last flight block 1999 or more units back, so the cooldown cannot block the
        // flight case.
        P::LastTamselZ(*gen) = -999;
        Row(*gen, z, c.draws);
        EXPECT_EQ(E().random.ScriptedLeft(), 0u) << c.what;
        // The scripted gap of 20 is outside this difficulty's 8 to 16, and it is used as drawn.
        EXPECT_EQ(P::NextObstacleZ(*gen), z + 20) << c.what;
        std::vector<GameObject*> placed = At(z);
        ASSERT_EQ(placed.size(), c.pieces.size()) << c.what;
        for (size_t i = 0; i < placed.size(); ++i) {
            const Piece& want = c.pieces[i];
            GameObject* got = placed[i];
            EXPECT_NE(got->Name().find(want.name), std::string::npos)
                << c.what << ": " << got->Name();
            EXPECT_EQ(got->transform.Position(), (engine::Vec3{want.x, want.y, z})) << c.what;
            EXPECT_LT(
                engine::AngleBetween(got->transform.Rotation(), engine::Quat::Euler(want.euler)),
                0.01f)
                << c.what;
            EXPECT_EQ(got->transform.LocalScale(), want.scale) << c.what;
        }
        z += 100;
    }
    auto trains = Placed("Train");
    ASSERT_EQ(trains.size(), 1u);
    // The train's extra draw of 1.5 results in this speed.
    EXPECT_EQ(trains[0]->Get<TrainMover>()->speed, 7.5f);
}

TEST_F(TrackLayoutTest, AFlightBlockDrawInsideTheCooldownLaysAnOrdinaryRow) {
    SetDifficulty(1);
    LevelGenerator* gen = MakeIdleGenerator();
    Step();
    struct Case {
        float sinceLast;
        bool flight;
    };
    // The cooldown is strict: at exactly 150 units the block is still refused, at 150.5 it is
    // allowed. All three values are exact in binary, so the subtraction below adds no rounding.
    for (const Case& c : {Case{100, false}, Case{150, false}, Case{150.5f, true}}) {
        const float z = 2000 + 1000 * c.sinceLast;  // well apart from the other cases
        P::LastTamselZ(*gen) = z - c.sinceLast;
        // flight: lane 1 and the gap; ordinary: one piece in lane 1, a low barrier, the gap
        Row(*gen, z,
            c.flight ? std::deque<double>{0.01, 1, 20}
                     : std::deque<double>{0.01, 1, 2, 0, 0.5, 20});
        EXPECT_EQ(E().random.ScriptedLeft(), 0u) << c.sinceLast << ": a second draw was made";
        std::vector<GameObject*> placed = At(z);
        ASSERT_EQ(placed.size(), 1u) << c.sinceLast;
        EXPECT_EQ(placed[0]->Name().find("TamselBlock") != std::string::npos, c.flight)
            << c.sinceLast;
        // An ordinary row must leave the last flight position alone, or refused draws would keep
        // extending the cooldown.
        EXPECT_EQ(P::LastTamselZ(*gen), c.flight ? z : z - c.sinceLast) << c.sinceLast;
    }
}

TEST_F(TrackLayoutTest, CoinHeightsComeFromTheBandOfTheFirstDraw) {
    LevelGenerator* gen = MakeIdleGenerator({"Coin"});
    Step();
    struct Case {
        double u;
        float lo, hi;
    };
    // Each band is tried at its first value and just below its end, so 0.35 already belongs to the
    // second band. A draw of exactly 1 must still land in the last one.
    const Case cases[] = {{0, 0.4f, 0.8f},      {0.3499, 0.4f, 0.8f}, {0.35, 0.8f, 1.3f},
                          {0.6499, 0.8f, 1.3f}, {0.65, 1.3f, 1.7f},   {0.8499, 1.3f, 1.7f},
                          {0.85, 1.5f, 1.9f},   {1, 1.5f, 1.9f}};
    float z = 500;
    for (const Case& c : cases) {
        // The height draw comes from the seeded generator: a twin seeded alike foretells it.
        engine::RandomSource twin;
        twin.Seed(77);
        const float t = twin.Unit();
        E().random.Seed(77);
        // Two values are scripted, lane 2 and the band. The third draw then falls through to the
        // seeded sequence, which the scripted ones have not advanced.
        E().random.Script({2, c.u});
        P::NextCoinZ(*gen) = z;
        P::GenerateCoins(*gen, z + 1);
        std::vector<GameObject*> placed = At(z);
        ASSERT_EQ(placed.size(), 1u) << c.u;
        EXPECT_EQ(placed[0]->transform.Position().x, 3) << c.u;
        // The upper two bands overlap between 1.5 and 1.7, so a range check could not tell them
        // apart. The exact height can.
        EXPECT_FLOAT_EQ(placed[0]->transform.Position().y, c.lo + (c.hi - c.lo) * t) << c.u;
        EXPECT_EQ(P::NextCoinZ(*gen), z + 5) << c.u;
        z += 10;
    }
}

TEST_F(TrackLayoutTest, CoinsKeepClearOfRows) {
    LevelGenerator* gen = MakeIdleGenerator({"Coin"});
    Step();
    P::ObstacleZs(*gen) = {500};
    struct Case {
        float from;
        float placedAt;
    };
    // A coin closer than 1.5 to a row moves on in steps of 2 until it is clear. From 498.6 it goes
    // to 500.6, still 0.6 away, then to 502.6. At 498.5 the distance is exactly 1.5 and it stays.
    for (const Case& c :
         {Case{498.5f, 498.5f}, Case{498.6f, 502.6f}, Case{500, 502}, Case{501.4f, 503.4f}}) {
        // Placed returns its own list, so releasing pieces while walking it is fine. Earlier coins
        // must go, since the check below expects a single one.
        for (GameObject* coin : Placed("Coin")) gen->Release(coin);
        P::NextCoinZ(*gen) = c.from;
        P::GenerateCoins(*gen, c.placedAt + 0.1f);
        const std::vector<float> zs = PlacedZs("Coin");
        ASSERT_EQ(zs.size(), 1u) << "from " << c.from;
        EXPECT_NEAR(zs[0], c.placedAt, 1e-3f) << "from " << c.from;
    }
}

TEST_F(TrackLayoutTest, NothingStartsInsideACliffGapAndTheStartTileIsGround) {
    SetDifficulty(1);
    LevelGenerator* gen = MakeGenerator();
    auto* cliffs = E().CreateObject("CliffSwing")->Add<CliffSwing>();
    cliffs->vinePrefab = E().assets.CreateTemplate("Vine");
    cliffs->cliffLength = 7;
    // The start tile at 0 draws nothing; the tile at 100 draws a cliff (then its vines' twelve
    // draws); the tile at the gap's end is ground without a draw; the one at 207 draws "no".
    E().random.Script({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.99});
    Step();

    std::vector<float> tiles = PlacedZs("Ground");
    std::sort(tiles.begin(), tiles.end());
    // The gap runs from 100 to 107, and tiling resumes at its end instead of on the old grid of
    // hundreds.
    EXPECT_EQ(tiles, (std::vector<float>{0, 107, 207}));
    EXPECT_EQ(P::CliffGapEnd(*gen), 107);
    EXPECT_EQ(E().Find("CliffRoot")->transform.ChildCount(), 3);

    // Rows resume 5 after the gap and coins 2 after it. Both were due earlier, at 80 and 30, so a
    // cursor before the gap's end is moved past it even when it stood before the gap's start.
    EXPECT_EQ(P::ObstacleZs(*gen).front(), 112);
    for (GameObject* go : Placed("")) {
        if (IsObstacleName(go->Name())) {
            EXPECT_GE(go->transform.Position().z, 112) << go->Name();
        }
    }
    const std::vector<float> coins = PlacedZs("Coin");
    ASSERT_FALSE(coins.empty());
    EXPECT_EQ(*std::min_element(coins.begin(), coins.end()), 109);
    for (const char* item : {"StoneItem", "KickBlock"}) {
        for (float z : PlacedZs(item)) EXPECT_GT(z, 107) << item;
    }
    // The block due at 80 is dropped, and the later ones keep their interval of 100 from there.
    EXPECT_EQ(PlacedZs("KickBlock"), (std::vector<float>{180, 280}));
}

TEST_F(TrackLayoutTest, StallingSceneValuesAreClampedWithAWarning) {
    struct Case {
        const char* fragment;
        std::function<void(LevelGenerator&, CurveTrack&, CliffSwing&, EnvironmentManager&)> set;
    };
    // Each case spoils one step length. Left at zero or below, such a value would keep a cursor
    // from moving forward, so reaching the checks at all is part of the test.
    const Case cases[] = {
        {"tileLength", [](auto& g, auto&, auto&, auto&) { g.tileLength = 0; }},
        {"coinInterval", [](auto& g, auto&, auto&, auto&) { g.coinInterval = -1; }},
        {"stoneItemInterval", [](auto& g, auto&, auto&, auto&) { g.stoneItemInterval = 0; }},
        {"kickItemInterval", [](auto& g, auto&, auto&, auto&) { g.kickItemInterval = 0; }},
        {"curveSegmentLength", [](auto&, auto& c, auto&, auto&) { c.curveSegmentLength = 0; }},
        {"cliffLength", [](auto&, auto&, auto& s, auto&) { s.cliffLength = -2; }},
        {"skyboxSwitchInterval", [](auto&, auto&, auto&, auto& e) { e.skyboxSwitchInterval = 0; }},
    };
    for (const Case& c : cases) {
        Restart();
        LevelGenerator* gen = MakeGenerator();
        auto* curve = E().CreateObject("CurveTrack")->Add<CurveTrack>();
        auto* cliffs = E().CreateObject("CliffSwing")->Add<CliffSwing>();
        cliffs->vinePrefab = E().assets.CreateTemplate("Vine");
        auto* env = E().CreateObject("EnvironmentManager")->Add<EnvironmentManager>();
        env->skyboxes = {engine::Material::Make("Sky", {0, 0, 1, 1})};
        // Values are spoiled before the first frame, as bad scene data would be.
        c.set(*gen, *curve, *cliffs, *env);
        Step(3);
        EXPECT_TRUE(log.Has(engine::LogLevel::Warning, c.fragment)) << c.fragment;
        // Computed after the steps, so it uses the tile length the generator ended up with.
        // Cursors at or past it show that laying ran to its end.
        const float horizon = RunnerZ() + gen->tileLength * static_cast<float>(gen->tilesAhead);
        EXPECT_GE(P::NextTileZ(*gen), horizon) << c.fragment;
        EXPECT_GE(P::NextCoinZ(*gen), horizon) << c.fragment;
        EXPECT_GE(P::NextStoneItemZ(*gen), horizon) << c.fragment;
    }
}

TEST_F(TrackLayoutTest, MoreObstaclesPerRowThanLanesAreCutToThreeLanes) {
    LevelGenerator* gen = MakeIdleGenerator({"LowBarrier", "HighBarrier", "Train"});
    Step();
    // Even the minimum exceeds the three lanes, so after the cut each row must be full. Flight
    // blocks are switched off because they would lay single-piece rows.
    P::Params(*gen).minObsCount = 4;
    P::Params(*gen).maxObsCount = 5;
    P::Params(*gen).tamselProb = 0;
    // The first frame is already over, so the changed counts have to be clamped by hand before
    // laying.
    P::ClampSettings(*gen);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "obstacles per row"));
    P::NextObstacleZ(*gen) = 100;
    P::GenerateObstacles(*gen, 1000);
    std::map<float, std::set<float>> lanes;
    for (GameObject* go : Placed(""))
        lanes[go->transform.Position().z].insert(go->transform.Position().x);
    ASSERT_FALSE(lanes.empty());
    for (const auto& [z, xs] : lanes) {
        EXPECT_EQ(xs, (std::set<float>{-3, 0, 3})) << "row at " << z;
    }
}

}  // namespace
