/// The endless track: pools of track pieces, tiles and cliff gaps, obstacle rows, coins and
/// items laid up to a horizon ahead of the runner, and recycling of what lies behind.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/NotCopied.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/pool/ObjectPool.h"
#include "game/Parkour/DifficultyParams.h"

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

class PlayerController;

class LevelGenerator : public engine::Component {
public:
    /// The live generator; written at creation.
    static inline engine::Ref<LevelGenerator> Instance;

    // 预制体
    engine::Ref<engine::GameObject> groundTilePrefab;
    engine::Ref<engine::GameObject> sideWallPrefab;
    engine::Ref<engine::GameObject> coinPrefab;
    engine::Ref<engine::GameObject> lowBarrierPrefab;
    engine::Ref<engine::GameObject> highBarrierPrefab;
    engine::Ref<engine::GameObject> trainPrefab;
    engine::Ref<engine::GameObject> tamselBlockPrefab;
    engine::Ref<engine::GameObject> kickBlockPrefab;
    engine::Ref<engine::GameObject> stoneItemPrefab;
    // 参数
    engine::Ref<engine::GameObject> playerTransform;
    int tilesAhead = 3;
    int tilesBehind = 2;
    float obstacleMinGap = 14;
    float obstacleMaxGap = 22;
    float coinInterval = 5;
    float laneWidth = 3;
    float tileLength = 100;
    int poolMaxSize = 30;
    // 初始安全区
    float safeStartDistance = 80;
    float coinStartDistance = 30;
    // 障碍物尺寸
    float lowBarrierYOffset = 0.35f;
    float highBarrierYOffset = 0.9f;
    float trainYOffset = 0;
    engine::Vec3 lowBarrierScale{1, 1, 1};
    engine::Vec3 highBarrierScale{0.9f, 1.2f, 1};
    // Coin Y 范围
    float coinYMin = 0.4f;
    float coinYMax = 1.9f;
    // 地板材质
    std::shared_ptr<engine::Material> currentFloorMaterial;
    // 道具间隔
    float stoneItemInterval = 20;
    float kickItemInterval = 100;
    float tamselPlaneCooldown = 150;
    // 弯曲跑道
    float curveChance = 0.15f;
    float minCurveInterval = 200;

    /// Gives a placed object back to its pool; an object no pool holds is destroyed.
    void Release(engine::GameObject* obj);
    /// One coin at exactly (x, y, z), or nullptr without a coin pool.
    engine::GameObject* SpawnCoin(float x, float y, float z);
    /// Gives back every train, barrier and flight block strictly between fromZ and fromZ+range.
    void ClearAheadObstacles(float fromZ, float range);
    /// Gives back every placed obstacle (tagged "Obstacle") whose boxes reach into x minX..maxX
    /// and z fromZ..toZ now or, for a train, on its way towards the runner within `seconds`.
    void ReleaseObstaclesInPath(float minX, float maxX, float fromZ, float toZ, float seconds);
    void SetFloorMaterial(std::shared_ptr<engine::Material> mat);

    /// Shuffles in place with the shared random source (the last index down to 1).
    template <class T>
    static void Shuffle(std::vector<T>& list);

    size_t RegisteredCount() const { return objectToPool.size(); }

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    friend struct LevelGeneratorProbe;
    using Pool = engine::ObjectPool<engine::Ref<engine::GameObject>>;
    /// Each pool key with the template field its pool copies.
    struct PoolTemplate {
        const char* key;
        engine::Ref<engine::GameObject> LevelGenerator::*field;
    };
    static const std::array<PoolTemplate, 8> POOL_TEMPLATES;

    struct Entry {
        engine::Ref<engine::GameObject> object;
        Pool* pool;  // nullptr: no pool (houses)
    };

    Pool* PoolFor(std::string_view key);
    void MakePool(const std::string& key, engine::GameObject& tmpl);
    /// A copy from the key's pool placed under WorldRoot and registered; nullptr without one.
    engine::GameObject* Place(std::string_view key, engine::Vec3 position, engine::Quat rotation);
    void Register(engine::GameObject& obj, Pool* pool);
    engine::GameObject* SpawnAt(std::string_view key, float x, float yOffset, float z);
    void SpawnGround(float z);
    void ClampSettings();
    void SetStartValues(float z0);
    void GenerateTiles(float horizon);
    void GenerateObstacles(float horizon);
    void GenerateCoins(float horizon);
    void GenerateItems(float horizon);
    std::string DrawObstacleKind();
    float DrawCoinHeight();
    float LaneX(int lane) const { return laneWidth * static_cast<float>(lane - 1); }
    void Recycle(float z);

    engine::NotCopied<std::unordered_map<std::string, std::unique_ptr<Pool>>> pools;
    std::unordered_map<const engine::GameObject*, Entry> objectToPool;
    engine::Ref<engine::GameObject> worldRoot;
    engine::Ref<engine::GameObject> poolRoot;
    engine::Ref<PlayerController> playerController;
    float groundHalfWidth = 5;
    DifficultyParams diffParams;
    float nextTileZ = 0;
    float nextObstacleZ = 0;
    float nextCoinZ = 0;
    float nextStoneItemZ = 0;
    float nextKickItemZ = 0;
    float cliffGapEnd = -1;
    float lastTamselZ = -999;
    std::vector<float> obstacleZs;
    int tileIndex = 0;
    bool started = false;
};

#include "engine/core/Random.h"

template <class T>
void LevelGenerator::Shuffle(std::vector<T>& list) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
        int j = engine::Rng::Int(0, i + 1);
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}
