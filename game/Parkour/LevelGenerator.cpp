/*
 * Lays the track ahead of the runner from pooled copies and takes them back once they fall behind.
 * OnFirstFrame builds the roots and pools and settles the settings; after that OnFrame generates
 * up to a horizon and recycles. Placed copies hang under worldRoot and idle ones under poolRoot,
 * so a scan of worldRoot's children does not meet idle copies. objectToPool links a placed copy to
 * its pool: Place writes the entry and Release removes it. Spawning therefore has to go through
 * Place, and removal through Release.
 */
#include "game/Parkour/LevelGenerator.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "game/Parkour/CurveTrack.h"
#include "game/Parkour/DifficultyManager.h"
#include "game/Parkour/EnvironmentManager.h"
#include "game/Parkour/PlayerController.h"
#include "game/Parkour/TrainMover.h"

using engine::GameObject;
using engine::Quat;
using engine::Ref;

namespace {
constexpr float GROUND_Y = 0.001f;
}

void LevelGenerator::OnCreated() {
    Instance = this;
}

// Pairs a pool key with the prefab field it is built from. Pointers to members let OnFirstFrame
// read the fields after the scene has filled them. The keys must match the literals passed to
// Place and SpawnAt, since an unknown key yields nullptr and nothing is spawned.
const std::array<LevelGenerator::PoolTemplate, 8> LevelGenerator::POOL_TEMPLATES = {{
    {"Ground", &LevelGenerator::groundTilePrefab},
    {"Coin", &LevelGenerator::coinPrefab},
    {"LowBarrier", &LevelGenerator::lowBarrierPrefab},
    {"HighBarrier", &LevelGenerator::highBarrierPrefab},
    {"Train", &LevelGenerator::trainPrefab},
    {"TamselBlock", &LevelGenerator::tamselBlockPrefab},
    {"KickBlock", &LevelGenerator::kickBlockPrefab},
    {"StoneItem", &LevelGenerator::stoneItemPrefab},
}};

LevelGenerator::Pool* LevelGenerator::PoolFor(std::string_view key) {
    auto it = pools->find(std::string(key));
    return it == pools->end() ? nullptr : it->second.get();
}

// Builds the pool's callbacks around Refs to the template and the idle root, which are tested when
// used. If either is gone, create returns an empty Ref and Place passes that on as nullptr.
// poolRoot must exist before this runs, because its Ref is copied here.
void LevelGenerator::MakePool(const std::string& key, GameObject& tmpl) {
    engine::Engine& e = GetEngine();
    Ref<GameObject> templateRef = &tmpl;
    Ref<GameObject> idleRoot = poolRoot;
    Pool::Actions actions;
    actions.create = [&e, templateRef, idleRoot]() -> Ref<GameObject> {
        if (!templateRef || !idleRoot) return {};
        return e.Instantiate(*templateRef, &idleRoot->transform);
    };
    actions.onGet = [](Ref<GameObject>& copy) {
        if (copy) copy->SetActive(true);
    };
    actions.onRelease = [&e, idleRoot](Ref<GameObject>& copy) {
        if (!copy) return;
        // A released copy must not keep moving under tweens started while it was placed.
        e.Get<engine::TweenSystem>().KillTarget(*copy);
        copy->SetActive(false);
        // Moving the copy out of worldRoot is what hides it from Recycle and the obstacle scans.
        if (idleRoot) copy->transform.SetParent(&idleRoot->transform, true);
    };
    actions.onDestroy = [&e](Ref<GameObject>& copy) {
        if (copy) e.Destroy(copy.Get());
    };
    // A copy destroyed elsewhere while idle fails this test, which lets the pool tell it from one
    // it can hand out.
    actions.isUsable = [](const Ref<GameObject>& copy) { return copy && !copy->IsDestroying(); };
    (*pools)[key] = std::make_unique<Pool>(std::move(actions), poolMaxSize);
}

void LevelGenerator::Register(GameObject& obj, Pool* pool) {
    // Keyed by address, with a Ref stored beside the pool. An address can be reused after an
    // object is freed, and Release compares the Ref to notice that. Placing a copy again
    // overwrites its old entry.
    objectToPool[&obj] = {&obj, pool};
}

void LevelGenerator::OnFirstFrame() {
    engine::Engine& e = GetEngine();
    worldRoot = e.CreateObject("WorldRoot");
    poolRoot = e.CreateObject("_Pool");
    poolRoot->transform.SetParent(&Xform(), true);
    // Prefabs left empty get no pool, so that kind of object is simply absent from the track.
    for (const PoolTemplate& entry : POOL_TEMPLATES) {
        Ref<GameObject>& tmpl = this->*entry.field;
        if (tmpl) MakePool(entry.key, *tmpl);
    }
    if (playerTransform) {
        playerController = playerTransform->Get<PlayerController>();
        // The runner's lane width replaces the generator's own, so that obstacles and coins line
        // up with the lanes it runs in.
        if (playerController) laneWidth = playerController->laneWidth;
    }
    diffParams = DifficultyManager::GetParams();
    // The difficulty's values overwrite whatever the scene set for these three. ClampSettings
    // comes after them so that it works on the final numbers, and the start values are derived
    // last.
    obstacleMinGap = diffParams.minGap;
    obstacleMaxGap = diffParams.maxGap;
    safeStartDistance = diffParams.safeStart;
    if (groundTilePrefab) {
        if (auto* renderer = groundTilePrefab->GetInChildren<engine::MeshRenderer>(true);
            renderer && renderer->mesh) {
            groundHalfWidth = renderer->mesh->bounds.Size().x / 2;
        }
    }
    ClampSettings();
    if (playerTransform) SetStartValues(playerTransform->transform.Position().z);
    started = true;
}

void LevelGenerator::OnFrame() {
    if (!playerTransform) return;
    const float z = playerTransform->transform.Position().z;
    // Comes before the tiles, so a floor theme that changes in this frame already applies to the
    // ground laid below.
    if (EnvironmentManager::Instance) EnvironmentManager::Instance->UpdateEnvironment(z);
    // With the runner at z 100, tiles of length 10 and tilesAhead 8, the track is filled up to z
    // 180. The four generators share this limit.
    const float horizon = z + tileLength * static_cast<float>(tilesAhead);
    GenerateTiles(horizon);
    GenerateObstacles(horizon);
    GenerateCoins(horizon);
    GenerateItems(horizon);
    Recycle(z);
}

// Takes a copy from the pool, moves it under worldRoot, then poses it and registers it. Returns
// nullptr before the first frame has made worldRoot, for a key without a pool, and when the pool
// has no object to give, so callers must check.
GameObject* LevelGenerator::Place(std::string_view key, engine::Vec3 position, Quat rotation) {
    Pool* pool = PoolFor(key);
    if (!pool || !worldRoot) return nullptr;
    GameObject* copy = pool->Get().Get();
    if (!copy) return nullptr;
    copy->transform.SetParent(&worldRoot->transform, true);
    copy->transform.SetPosition(position);
    copy->transform.SetRotation(rotation);
    Register(*copy, pool);
    return copy;
}

// x is given as on a straight track; the curve's offset at z is added here. For x 1 and an offset
// of 0.5 the copy stands at 1.5. The rotations turn the individual prefabs upright for the track
// and belong to their keys.
GameObject* LevelGenerator::SpawnAt(std::string_view key, float x, float yOffset, float z) {
    const float offset = CurveTrack::Instance ? CurveTrack::Instance->GetCurveOffset(z) : 0.0f;
    Quat rotation = Quat::Identity();
    if (key == "LowBarrier") {
        rotation = Quat::Euler(90, -90, 90);
    } else if (key == "HighBarrier" || key == "TamselBlock" || key == "KickBlock") {
        rotation = Quat::Euler(0, 0, 180);
    } else if (key == "Train") {
        rotation = Quat::Euler(0, 180, 0);
    }
    GameObject* copy = Place(key, {x + offset, yOffset, z}, rotation);
    if (copy && key == "Train") {
        // A pooled train may already carry a mover from its last use, so one is added only when
        // missing. The speed is drawn anew at each placing and lies between 5 and 8.
        TrainMover* mover = copy->Get<TrainMover>();
        if (!mover) mover = copy->Add<TrainMover>();
        mover->speed = 6 + engine::Rng::Float(-1, 2);
    }
    return copy;
}

void LevelGenerator::SpawnGround(float z) {
    GameObject* copy = Place("Ground", {0, GROUND_Y, z}, Quat::Identity());
    // A reused tile still wears the material it had when it was released, so the current one is
    // applied at placing. SetFloorMaterial can therefore leave idle tiles alone.
    if (!copy || !currentFloorMaterial) return;
    if (auto* renderer = copy->Get<engine::MeshRenderer>()) {
        renderer->sharedMaterials = {currentFloorMaterial};
    }
}

// Adds no curve offset, unlike SpawnAt, so x must already include it.
GameObject* LevelGenerator::SpawnCoin(float x, float y, float z) {
    return Place("Coin", {x, y, z}, Quat::Identity());
}

// Gives a copy back to its pool, or destroys it when no pool claims it. The entry is erased before
// the pool takes the copy, so a second Release of the same object finds no entry, meets it idle in
// the pool and returns without harm.
void LevelGenerator::Release(GameObject* obj) {
    if (!obj) return;
    auto it = objectToPool.find(obj);
    if (obj->IsDestroying()) {
        // Destroyed by someone else: no pool may take it, but its entry must go with it.
        if (it != objectToPool.end()) objectToPool.erase(it);
        return;
    }
    if (it != objectToPool.end() && it->second.object.Get() == obj) {
        Pool* pool = it->second.pool;
        objectToPool.erase(it);
        if (pool) {
            pool->Release(obj);
        } else {
            GetEngine().Destroy(obj);
        }
        return;
    }
    if (it != objectToPool.end()) objectToPool.erase(it);  // a stale entry of a freed object
    // Already given back: the pool holds it idle and will hand it out again.
    for (auto& [key, pool] : *pools) {
        if (pool->IsIdle(obj)) return;
    }
    GetEngine().Destroy(obj);
}

void LevelGenerator::Recycle(float z) {
    if (!worldRoot) return;
    // One tile more than tilesBehind is kept, because a tile is judged by its position and not by
    // its far end. With the runner at z 100, tile length 10 and tilesBehind 2, copies below z 70
    // are released.
    const float line = z - tileLength * static_cast<float>(tilesBehind) - tileLength;
    // Works on a copy of the child list, since Release moves children to another parent during the
    // loop.
    const std::vector<engine::Transform*> children = worldRoot->transform.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->Position().z < line) Release(&(*it)->Owner());
    }
    std::erase_if(obstacleZs, [line](float entry) { return entry < line; });
}

void LevelGenerator::ClearAheadObstacles(float fromZ, float range) {
    if (!worldRoot) return;
    const std::vector<engine::Transform*> children = worldRoot->transform.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject& obj = (*it)->Owner();
        const float z = (*it)->Position().z;
        // Both ends are exclusive: from 50 with a range of 30, an obstacle at z 50 or z 80 stays.
        if (z <= fromZ || z >= fromZ + range) continue;
        // The test reads the object's name and not its pool key, so renaming a prefab changes what
        // gets cleared. Coins, ground and kick blocks stay unless their names contain one of these
        // words.
        const std::string& name = obj.Name();
        if (name.find("Train") != std::string::npos || name.find("Barrier") != std::string::npos ||
            name.find("TamselBlock") != std::string::npos) {
            Release(&obj);
        }
    }
    // Forward only: moving the cursor back would lay a second set of rows over the stretch.
    nextObstacleZ = std::max(nextObstacleZ, fromZ + range);
}

void LevelGenerator::ReleaseObstaclesInPath(float minX, float maxX, float fromZ, float toZ,
                                            float seconds) {
    if (!worldRoot) return;
    const std::vector<engine::Transform*> children = worldRoot->transform.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject& obj = (*it)->Owner();
        if (!obj.ActiveInHierarchy() || !obj.HasTag("Obstacle")) continue;
        const std::vector<engine::BoxCollider*> boxes = obj.GetAllInChildren<engine::BoxCollider>();
        if (boxes.empty()) continue;
        // The boxes are merged into one volume, so a gap between two colliders of the same
        // obstacle counts as filled.
        engine::Bounds reach = boxes.front()->WorldBounds();
        for (const engine::BoxCollider* box : boxes) reach.Encapsulate(box->WorldBounds());
        // A train drives towards the runner all the while: the stretch it covers counts.
        if (const auto* train = obj.Get<TrainMover>()) {
            // A train at speed 7 with 1.5 seconds given reaches 10.5 further towards the runner:
            // one whose near end is at z 30 counts from z 19.5. A negative speed adds nothing.
            reach.min.z -= std::max(train->speed, 0.0f) * seconds;
        }
        // Compares x and z only, so height plays no part. Bounds that just touch the path count as
        // inside it.
        if (reach.max.x < minX || reach.min.x > maxX || reach.max.z < fromZ || reach.min.z > toZ) {
            continue;
        }
        Release(&obj);
    }
}

// Remembers the material for tiles still to come and repaints the ground already laid. Ground is
// recognised by its pool, so other objects under worldRoot keep their materials; before worldRoot
// exists only the material is stored.
void LevelGenerator::SetFloorMaterial(std::shared_ptr<engine::Material> mat) {
    currentFloorMaterial = std::move(mat);
    if (!worldRoot) return;
    Pool* groundPool = PoolFor("Ground");
    for (engine::Transform* child : worldRoot->transform.Children()) {
        auto it = objectToPool.find(&child->Owner());
        if (it == objectToPool.end() || it->second.pool != groundPool || !groundPool) continue;
        if (auto* renderer = child->Owner().Get<engine::MeshRenderer>()) {
            renderer->sharedMaterials = {currentFloorMaterial};
        }
    }
}
