/*
 * Runs a repeating encounter driven by the runner's z and two countdown timers. OnFrame waits
 * until the runner reaches nextBossZ, then StartBoss builds the props; while bossActive holds,
 * each frame throws stones when due, carries the boss and platform along with the runner and
 * prunes the stone list. EndBoss clears everything and sets the next threshold. Thrown stones are
 * flown by their own BossStoneMover, so activeStones holds only Refs that may have gone empty in
 * the meantime.
 */
#include "game/Parkour/BossController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/Parkour/BossStoneMover.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/PlayerController.h"

using engine::GameObject;
using engine::Vec3;

namespace {
constexpr float AHEAD = 30;
constexpr float PLATFORM_Y = 3.5f;
constexpr float CLEARED_STRETCH = 50;
constexpr int REWARD_COINS = 50;

GameObject* BuildCube(engine::Engine& e, const char* name, Vec3 position, Vec3 scale,
                      engine::Color color) {
    // A cube without a material has nothing for the colour loop to tint: it would draw white.
    GameObject* cube = engine::CreateCube(e, name, nullptr, engine::Material::Make(name, color));
    cube->transform.SetPosition(position);
    cube->transform.SetLocalScale(scale);
    if (auto* renderer = cube->Get<engine::MeshRenderer>()) {
        for (const auto& material : renderer->Materials()) {
            if (material) material->SetColor("_BaseColor", color);
        }
    }
    return cube;
}
}  // namespace

void BossController::OnCreated() {
    Instance = this;
}

void BossController::OnFirstFrame() {
    if (auto* runner = GetEngine().FindFirst<PlayerController>()) player = &runner->Owner();
    audioSource = Get<engine::AudioSource>();
    if (!audioSource) audioSource = Owner().Add<engine::AudioSource>();
    nextBossZ = bossInterval;
}

// EndBoss comes last in the frame, so stones thrown in that same frame are already in activeStones
// and are removed with the others.
void BossController::OnFrame() {
    if (!player) return;
    const Vec3 runner = player->transform.Position();
    if (!bossActive) {
        if (runner.z >= nextBossZ) StartBoss(runner.z);
        return;
    }
    const float dt = engine::GameTime::Delta();
    bossTimer -= dt;
    throwTimer -= dt;
    if (throwTimer <= 0) {
        ThrowStones(runner.z);
        // The random part spreads the throws: with the default 1.2 the next pair follows after 0.9
        // to 1.5 seconds.
        throwTimer = stoneThrowInterval + engine::Rng::Float(-0.3f, 0.3f);
    }
    if (bossInstance) {
        const float y = bossInstance->transform.Position().y;
        bossInstance->transform.SetPosition({runner.x, y, runner.z + AHEAD});
    }
    if (bossPlatform) bossPlatform->transform.SetPosition({runner.x, PLATFORM_Y, runner.z + AHEAD});
    DropGoneStones();
    if (bossTimer <= 0) EndBoss(runner.z);
}

// Needs a live player, which OnFrame has checked before the call. throwTimer is not set here: it
// is 0 before the first encounter, so stones fly in the starting frame, and later encounters
// continue from what was left over.
void BossController::StartBoss(float z) {
    bossActive = true;
    bossTimer = bossDuration;
    if (LevelGenerator::Instance) LevelGenerator::Instance->ClearAheadObstacles(z, CLEARED_STRETCH);
    const float x = player->transform.Position().x;
    engine::Engine& e = GetEngine();
    bossPlatform =
        BuildCube(e, "BossPlatform", {x, PLATFORM_Y, z + AHEAD}, {3, 0.3f, 1.5f}, {1, 1, 1, 1});
    bossInstance = BuildCube(e, "Boss_OlvanPenguin", {x, 4.5f, z + AHEAD}, {1.2f, 1.5f, 0.8f},
                             {0.9f, 0.8f, 0.6f, 1});
    // Without an assigned prefab a cube is built once, kept inactive as a template and reused by
    // later encounters.
    if (!stonePrefab) {
        GameObject* stone =
            BuildCube(e, "BossStone_Prefab", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 1, 1, 1});
        stone->SetActive(false);
        stonePrefab = stone;
    }
    if (bossMusic && audioSource) {
        audioSource->clip = bossMusic;
        audioSource->loop = true;
        audioSource->Play();
    }
    engine::Log::Info("Boss appeared at " + engine::FormatNumber(z) + "m");
}

void BossController::ThrowStones(float z) {
    if (!stonePrefab || !player) return;
    std::vector<int> lanes = {0, 1, 2};
    // Shuffling the three lanes and taking the first two gives two different lanes, so one lane
    // stays free in each throw. The lanes 0, 1 and 2 map to x of -1, 0 and 1.
    LevelGenerator::Shuffle(lanes);
    for (int i = 0; i < 2; ++i) {
        const float laneX = static_cast<float>(lanes[static_cast<size_t>(i)] - 1);
        GameObject* stone =
            GetEngine().Instantiate(*stonePrefab, Vec3{laneX, 5, z + 28}, engine::Quat::Identity());
        // The built-in template is inactive, so its copies have to be switched on.
        stone->SetActive(true);
        stone->SetName("BossStone");
        stone->SetTag("BossStone");
        if (auto* collider = stone->Get<engine::BoxCollider>()) collider->isTrigger = true;
        auto* mover = stone->Add<BossStoneMover>();
        const float r = engine::Rng::Float(2, 8);
        const float s = engine::Rng::Float(10, 16);
        // The stone starts at z + 28 and lands at z + 2 to z + 8, measured from the runner's
        // position at the throw. That is 20 to 26 units at a speed of 10 to 16, or about 1.25 to
        // 2.6 seconds in the air.
        mover->Init(laneX, z + r, s);
        activeStones.emplace_back(stone);
    }
}

void BossController::DropGoneStones() {
    for (auto it = activeStones.rbegin(); it != activeStones.rend();) {
        auto& stone = *it;
        const bool gone = !stone || stone->IsDestroying();
        const bool fallen = !gone && stone->transform.Position().y < -5;
        if (fallen) GetEngine().Destroy(stone.Get());
        if (gone || fallen) {
            // Erasing while walking backwards: std::next(it).base() is the forward iterator to the
            // current element. With A, B, C and it at B, erase returns C, and the reverse iterator
            // made from that continues at A.
            it = std::reverse_iterator(activeStones.erase(std::next(it).base()));
        } else {
            ++it;
        }
    }
}

void BossController::EndBoss(float z) {
    bossActive = false;
    // Counted from where the encounter ended, not where it began: leaving at 10600 with the
    // default interval puts the next boss at 20600.
    nextBossZ = z + bossInterval;
    if (bossInstance) GetEngine().Destroy(bossInstance.Get());
    if (bossPlatform) GetEngine().Destroy(bossPlatform.Get());
    bossInstance.Reset();
    bossPlatform.Reset();
    if (audioSource) audioSource->Stop();
    for (auto& stone : activeStones) {
        if (stone) GetEngine().Destroy(stone.Get());  // arrived stones are already gone
    }
    activeStones.clear();
    if (PlayerController::Local) PlayerController::Local->AddCoin(REWARD_COINS);
    engine::Log::Info("Boss defeated! Next: " + engine::FormatNumber(nextBossZ));
}
