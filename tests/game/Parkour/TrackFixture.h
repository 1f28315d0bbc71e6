// A small track scene: a runner that stays where a test puts it (a PlayerController with no
// character controller), tiny templates for every piece the generator pools, and probes into
// the private state of the track classes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/math/Quat.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/Parkour/BossController.h"
#include "game/Parkour/BossStoneMover.h"
#include "game/Parkour/CliffSwing.h"
#include "game/Parkour/CurveTrack.h"
#include "game/Parkour/EnvironmentManager.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/PlayerController.h"
#include "game/Parkour/TrainMover.h"
#include "game/Parkour/VineSwing.h"
#include "support/SceneTestContext.h"

struct LevelGeneratorProbe {
    using G = LevelGenerator;
    static float& NextTileZ(G& g) { return g.nextTileZ; }
    static float& NextObstacleZ(G& g) { return g.nextObstacleZ; }
    static float& NextCoinZ(G& g) { return g.nextCoinZ; }
    static float& NextStoneItemZ(G& g) { return g.nextStoneItemZ; }
    static float& CliffGapEnd(G& g) { return g.cliffGapEnd; }
    static float& LastTamselZ(G& g) { return g.lastTamselZ; }
    static std::vector<float>& ObstacleZs(G& g) { return g.obstacleZs; }
    static DifficultyParams& Params(G& g) { return g.diffParams; }
    static engine::GameObject* SpawnAt(G& g, std::string_view key, float x, float y, float z) {
        return g.SpawnAt(key, x, y, z);
    }
    static void GenerateObstacles(G& g, float horizon) { g.GenerateObstacles(horizon); }
    static void GenerateCoins(G& g, float horizon) { g.GenerateCoins(horizon); }
    static void ClampSettings(G& g) { g.ClampSettings(); }
    /// Idle copies in the pool of `key`; -1 when there is no such pool.
    static int IdleCount(G& g, std::string_view key) {
        G::Pool* pool = g.PoolFor(key);
        return pool ? pool->IdleCount() : -1;
    }
};

struct TrainMoverProbe {
    static bool Started(const TrainMover& t) { return t.started; }
};

struct CurveTrackProbe {
    static float& NextCurveStart(CurveTrack& c) { return c.nextCurveStart; }
    static float& CurrentCurveEnd(CurveTrack& c) { return c.currentCurveEnd; }
    static bool& InCurve(CurveTrack& c) { return c.inCurve; }
    static int& Direction(CurveTrack& c) { return c.curveDirection; }
};

struct CliffSwingProbe {
    static float& LastCliffZ(CliffSwing& c) { return c.lastCliffZ; }
    static float LaneWidth(const CliffSwing& c) { return c.laneWidth; }
};

struct VineSwingProbe {
    static float Elapsed(const VineSwing& v) { return v.elapsed; }
};

struct BossControllerProbe {
    static float& NextBossZ(BossController& b) { return b.nextBossZ; }
    static float& BossTimer(BossController& b) { return b.bossTimer; }
    static float& ThrowTimer(BossController& b) { return b.throwTimer; }
    static bool Active(const BossController& b) { return b.bossActive; }
    static engine::AudioSource* Audio(const BossController& b) { return b.audioSource.Get(); }
    static size_t StoneCount(const BossController& b) { return b.activeStones.size(); }
};

struct BossStoneMoverProbe {
    static engine::Vec3 Target(const BossStoneMover& m) { return {m.targetX, 0, m.targetZ}; }
    static float Speed(const BossStoneMover& m) { return m.speed; }
};

/// Every pool key of the generator.
inline constexpr const char* ALL_PIECES[] = {"Ground", "Coin",        "LowBarrier", "HighBarrier",
                                             "Train",  "TamselBlock", "KickBlock",  "StoneItem"};

class TrackTest : public testsupport::SceneTestContext {
protected:
    using P = LevelGeneratorProbe;

    TrackTest() { MakeRunner(); }

    /// A fresh engine with a new runner (the old objects are gone).
    void Restart() {
        RestartEngine();
        MakeRunner();
    }

    /// The runner comes first so its callbacks run before the track's, as in the run scene.
    void MakeRunner() {
        runnerObject = E().CreateObject("Player");
        runnerObject->SetTag("Player");
        runner = runnerObject->Add<PlayerController>();
    }

    void SetDifficulty(int value) { engine::Prefs::SetInt("Difficulty", value); }
    void SetRunnerZ(float z) { runnerObject->transform.SetPosition({0, 0, z}); }
    float RunnerZ() const { return runnerObject->transform.Position().z; }

    /// A template named like its pool key; the ground carries a 10 wide renderer and trains
    /// an animator whose triggers stay set (no transitions).
    engine::GameObject* Piece(const std::string& key) {
        engine::GameObject* t = E().assets.CreateTemplate(key);
        if (key == "Ground") {
            auto* renderer = t->Add<engine::MeshRenderer>();
            renderer->mesh = std::make_shared<engine::Mesh>();
            renderer->mesh->bounds = {{-5, -1, 0}, {5, 0, 100}};
            renderer->sharedMaterials = {engine::Material::Make("Asphalt", {0.3f, 0.3f, 0.3f, 1})};
        } else if (key == "Train") {
            auto controller = std::make_shared<engine::AnimatorController>();
            controller->AddState("Idle1");
            controller->AddState("Run");
            controller->defaultState = "Run";  // so a reset to Idle1 shows
            t->Add<engine::Animator>(controller);
        }
        return t;
    }

    /// A generator following the runner, with templates for `keys` only.
    LevelGenerator* MakeGenerator(std::initializer_list<const char*> keys = {}) {
        engine::GameObject* go = E().CreateObject("LevelGenerator");
        auto* gen = go->Add<LevelGenerator>();
        gen->playerTransform = runnerObject;
        std::vector<std::string> wanted(keys.begin(), keys.end());
        if (wanted.empty()) wanted.assign(std::begin(ALL_PIECES), std::end(ALL_PIECES));
        for (const std::string& key : wanted) {
            engine::GameObject* t = Piece(key);
            engine::Ref<engine::GameObject>* field =
                key == "Ground"        ? &gen->groundTilePrefab
                : key == "Coin"        ? &gen->coinPrefab
                : key == "LowBarrier"  ? &gen->lowBarrierPrefab
                : key == "HighBarrier" ? &gen->highBarrierPrefab
                : key == "Train"       ? &gen->trainPrefab
                : key == "TamselBlock" ? &gen->tamselBlockPrefab
                : key == "KickBlock"   ? &gen->kickBlockPrefab
                                       : &gen->stoneItemPrefab;
            *field = t;
        }
        return gen;
    }

    /// A generator without a runner: its pools and roots are made on the first frame, but it
    /// lays nothing, so a test places pieces itself.
    LevelGenerator* MakeIdleGenerator(std::initializer_list<const char*> keys = {}) {
        LevelGenerator* gen = MakeGenerator(keys);
        gen->playerTransform.Reset();
        return gen;
    }

    engine::GameObject* WorldRoot() { return E().Find("WorldRoot"); }
    engine::GameObject* PoolRoot() { return E().Find("_Pool"); }

    /// Placed pieces (children of WorldRoot) whose name contains `part`, in child order.
    std::vector<engine::GameObject*> Placed(std::string_view part) {
        std::vector<engine::GameObject*> out;
        engine::GameObject* root = WorldRoot();
        if (!root) return out;
        for (engine::Transform* child : root->transform.Children()) {
            if (child->Owner().Name().find(part) != std::string::npos)
                out.push_back(&child->Owner());
        }
        return out;
    }

    std::vector<float> PlacedZs(std::string_view part) {
        std::vector<float> out;
        for (engine::GameObject* go : Placed(part)) out.push_back(go->transform.Position().z);
        return out;
    }

    static bool IsObstacleName(const std::string& name) {
        return name.find("Train") != std::string::npos ||
               name.find("Barrier") != std::string::npos ||
               name.find("TamselBlock") != std::string::npos;
    }

    engine::GameObject* runnerObject = nullptr;
    PlayerController* runner = nullptr;
};
