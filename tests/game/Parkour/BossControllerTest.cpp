/*
 * Plays a boss encounter from start to end: the runner reaches a distance, the boss appears ahead
 * of it, throws stones in pairs, leaves after its time and pays coins. Tests place the runner by
 * hand, step the engine and read the boss's inner state through probe types. Random draws are
 * scripted where exact lanes, targets and speeds are compared, in the order in which the boss asks
 * for them; a change of that order breaks these numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TrackFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using B = BossControllerProbe;

namespace {

class BossControllerTest : public TrackTest {
protected:
    /// A boss beside a generator that lays nothing, with the runner just short of 10000.
    void MakeBoss() {
        gen = MakeIdleGenerator();
        boss = E().CreateObject("BossController")->Add<BossController>();
        boss->bossMusic = engine::AudioClip::Tone("Boss", 440, 1);
        runnerObject->transform.SetPosition({3, 0, 9999});
        Step();
    }

    GameObject* FindAny(const std::string& name) {
        GameObject* found = nullptr;
        E().ForEachObject(
            [&](GameObject& go) {
                // The walk includes inactive objects, which is needed for the stone template that
                // is kept switched off. The first match wins.
                if (!found && go.Name() == name) found = &go;
            },
            true);
        return found;
    }

    std::vector<GameObject*> Stones() { return E().FindAllWithTag("BossStone"); }

    /// Stones thrown since the last call (held by Ref: a freed stone's address may be reused).
    std::vector<GameObject*> NewStones() {
        std::vector<GameObject*> fresh;
        for (GameObject* s : Stones()) {
            if (std::none_of(known.begin(), known.end(),
                             [s](const Ref<GameObject>& k) { return k.Get() == s; })) {
                fresh.push_back(s);
            }
        }
        known.insert(known.end(), fresh.begin(), fresh.end());
        return fresh;
    }

    // Only grows, so besides telling new stones from old it is the history of the stones seen; a
    // reference to a stone that has gone reports itself missing.
    std::vector<Ref<GameObject>> known;

    LevelGenerator* gen = nullptr;
    BossController* boss = nullptr;
};

TEST_F(BossControllerTest, AppearsAtTenThousandOverAClearedStretch) {
    MakeBoss();
    Ref<GameObject> inside = P::SpawnAt(*gen, "LowBarrier", 0, 0.35f, 10020);
    Ref<GameObject> past = P::SpawnAt(*gen, "HighBarrier", 0, 0.9f, 10060);
    Ref<GameObject> coin = gen->SpawnCoin(0, 1, 10020);
    EXPECT_FALSE(B::Active(*boss));

    // The boss clears obstacles up to 50 ahead of the runner: the one at 10020 goes, the one at
    // 10060 stays, and the next obstacle may come at 10050. Coins are left alone.
    runnerObject->transform.SetPosition({3, 0, 10000});
    Step();
    ASSERT_TRUE(B::Active(*boss));
    // Still the full 60: the frame of the appearance takes no time off.
    EXPECT_EQ(B::BossTimer(*boss), 60);
    EXPECT_FALSE(inside->ActiveInHierarchy());
    EXPECT_TRUE(past->ActiveInHierarchy());
    EXPECT_TRUE(coin->ActiveInHierarchy());
    EXPECT_EQ(P::NextObstacleZ(*gen), 10050);

    GameObject* platform = E().Find("BossPlatform");
    GameObject* penguin = E().Find("Boss_OlvanPenguin");
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(penguin, nullptr);
    // Both stand 30 ahead of the runner and take over its x, which the move to -3 and 10010
    // further down checks again.
    EXPECT_EQ(platform->transform.Position(), (Vec3{3, 3.5f, 10030}));
    EXPECT_EQ(penguin->transform.Position(), (Vec3{3, 4.5f, 10030}));
    // What gets drawn, not just what was asked for: a cube without a material draws white.
    const struct {
        GameObject* cube;
        engine::Color color;
    } looks[] = {{platform, {1, 1, 1, 1}}, {penguin, {0.9f, 0.8f, 0.6f, 1}}};
    for (const auto& look : looks) {
        auto* renderer = look.cube->Get<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->DrawMaterials().size(), 1u) << look.cube->Name();
        EXPECT_EQ(renderer->DrawMaterials()[0]->GetColor("_BaseColor"), look.color);
        EXPECT_TRUE(renderer->HasOwnMaterials()) << look.cube->Name();
    }
    GameObject* stone = FindAny("BossStone_Prefab");
    ASSERT_NE(stone, nullptr);
    EXPECT_FALSE(stone->ActiveSelf());
    engine::AudioSource* music = B::Audio(*boss);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip, boss->bossMusic);
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Boss appeared at 10000m"));

    runnerObject->transform.SetPosition({-3, 0, 10010});
    Step();
    EXPECT_EQ(platform->transform.Position(), (Vec3{-3, 3.5f, 10040}));
    EXPECT_EQ(penguin->transform.Position(), (Vec3{-3, 4.5f, 10040}));
}

TEST_F(BossControllerTest, ThrowsPairsOfStonesIntoTwoDifferentLanes) {
    MakeBoss();
    runnerObject->transform.SetPosition({0, 0, 10000});
    Step();
    // lanes {0,1,2} -> swap(2,0) -> swap(1,0): lanes 1 and 2; per stone a target and a speed
    E().random.Script({0, 0, 5, 11.5, 3, 12, 0.3});
    Step();
    // The swaps turn {0,1,2} into {2,1,0} and then {1,2,0}, and the first two entries are used.
    // None left means that one throw draws exactly these seven numbers.
    EXPECT_EQ(E().random.ScriptedLeft(), 0u);
    EXPECT_NEAR(B::ThrowTimer(*boss), 1.5f, 1e-5f);
    std::vector<GameObject*> first = NewStones();
    ASSERT_EQ(first.size(), 2u);
    // Lanes 1 and 2 lie at x 0 and 1. The stones start 2 in front of the boss at 10030, and the
    // drawn 5 and 3 are added to the runner's 10000 to give the targets.
    const float xs[] = {0, 1};
    const float targets[] = {10005, 10003};
    const float speeds[] = {11.5f, 12};
    for (int i = 0; i < 2; ++i) {
        GameObject* s = first[static_cast<size_t>(i)];
        EXPECT_EQ(s->Name(), "BossStone");
        EXPECT_EQ(s->transform.Position(), (Vec3{xs[i], 5, 10028})) << i;
        ASSERT_NE(s->Get<engine::BoxCollider>(), nullptr);
        EXPECT_TRUE(s->Get<engine::BoxCollider>()->isTrigger);
        auto* mover = s->Get<BossStoneMover>();
        ASSERT_NE(mover, nullptr);
        EXPECT_EQ(BossStoneMoverProbe::Target(*mover), (Vec3{xs[i], 0, targets[i]})) << i;
        EXPECT_EQ(BossStoneMoverProbe::Speed(*mover), speeds[i]) << i;
    }

    // Seeded throws from here on: every pair lands in two different lanes of -1, 0 and 1.
    int pairs = 0;
    // 1440 steps are ten seconds, well inside the boss's 60. A stone's start and target share the
    // same x, so the lane can be compared exactly.
    for (int frame = 0; frame < 144 * 10; ++frame) {
        Step();
        std::vector<GameObject*> fresh = NewStones();
        if (fresh.empty()) continue;
        ASSERT_EQ(fresh.size(), 2u) << "frame " << frame;
        const float a = fresh[0]->transform.Position().x, b = fresh[1]->transform.Position().x;
        EXPECT_NE(a, b) << "frame " << frame;
        for (float x : {a, b}) EXPECT_TRUE(x == -1 || x == 0 || x == 1) << x;
        ++pairs;
    }
    EXPECT_GE(pairs, 6);
}

TEST_F(BossControllerTest, StonesFlyAnArcAndLeaveOnArrival) {
    MakeBoss();
    runnerObject->transform.SetPosition({0, 0, 10000});
    Step();
    E().random.Script({0, 0, 5, 11.5, 5, 11.5, 0.3});
    Step();
    // Both stones were given the same target and speed, so it does not matter which of them comes
    // first in the list.
    Ref<GameObject> stone = Stones().at(0);  // 23 units at 11.5 per second: 2 s
    Step(144);
    ASSERT_TRUE(stone);
    EXPECT_NEAR(stone->transform.Position().y, 5 + 3.5f, 0.01f);
    EXPECT_NEAR(stone->transform.Position().z, 10028 - 23 * 0.5f, 0.1f);
    // After 284 of 288 steps about 0.3 units are left, within the 0.5 allowed; ten more steps take
    // the stone past its arrival.
    Step(140);
    ASSERT_TRUE(stone) << "still short of its target";
    EXPECT_NEAR(stone->transform.Position().z, 10005, 0.5f);
    Step(10);
    EXPECT_TRUE(stone.IsMissing());
    Step();
    for (GameObject* s : Stones()) EXPECT_NE(s, stone.Raw());
}

TEST_F(BossControllerTest, LeavesAfterItsTimeAndPaysFiftyCoins) {
    gen = MakeIdleGenerator();
    boss = E().CreateObject("BossController")->Add<BossController>();
    boss->bossMusic = engine::AudioClip::Tone("Boss", 440, 1);
    boss->bossDuration = 3;
    SetRunnerZ(10000);
    Step();
    ASSERT_TRUE(B::Active(*boss));
    bool someArrived = false;
    // The cap of ten seconds ends the loop even if the boss stays. NewStones is called here just
    // to fill known, and missing stones count only while the boss is active, since its end removes
    // the rest.
    for (int frame = 0; B::Active(*boss) && frame < 144 * 10; ++frame) {
        Step();
        NewStones();
        if (B::Active(*boss)) {
            someArrived = someArrived || std::any_of(known.begin(), known.end(),
                                                     [](auto& k) { return k.IsMissing(); });
        }
    }
    ASSERT_FALSE(B::Active(*boss));
    EXPECT_TRUE(someArrived) << "the end must cope with stones already gone";
    EXPECT_GE(known.size(), 4u);
    EXPECT_EQ(E().Find("BossPlatform"), nullptr);
    EXPECT_EQ(E().Find("Boss_OlvanPenguin"), nullptr);
    EXPECT_TRUE(Stones().empty());
    EXPECT_EQ(B::StoneCount(*boss), 0u);
    EXPECT_FALSE(B::Audio(*boss)->IsPlaying());
    EXPECT_EQ(runner->coins, 50);
    EXPECT_EQ(B::NextBossZ(*boss), 20000);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Boss defeated! Next: 20000"));

    // The runner still stands at 10000 and the next boss waits for 20000, so nothing may return.
    Simulate(2);
    EXPECT_FALSE(B::Active(*boss));
    EXPECT_TRUE(Stones().empty());
}

}  // namespace
