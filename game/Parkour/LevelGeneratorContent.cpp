// What the track holds: ground tiles and cliff gaps, obstacle rows, coins and items.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Parkour/CliffSwing.h"
#include "game/Parkour/EnvironmentManager.h"
#include "game/Parkour/LevelGenerator.h"

using engine::Rng;

namespace {
// Must match the three entries of the lane list in GenerateObstacles. Rng::Int excludes its upper
// bound, so Int(0, LANES) draws 0, 1 or 2, which LaneX turns into -3, 0 and 3 for a laneWidth of
// 3.
constexpr int LANES = 3;
constexpr float LOW_BARRIER_SHARE = 0.4f;
constexpr float STONE_ITEM_FIRST = 40;
constexpr float KICK_ITEM_FIRST = 80;
constexpr float ROW_CLEARANCE_FOR_COINS = 1.5f;

void WarnClamped(const char* field, float from, float to) {
    engine::Log::Warning("LevelGenerator: " + std::string(field) + " " + std::to_string(from) +
                         " would stall the track; using " + std::to_string(to));
}

// Every cursor must advance, or its loop never reaches the horizon.
void AtLeast(float& value, float minimum, const char* field) {
    // Written as a negation so that NaN, which fails every comparison, is replaced as well.
    if (!(value >= minimum)) {
        WarnClamped(field, value, minimum);
        value = minimum;
    }
}
}  // namespace

void LevelGenerator::ClampSettings() {
    AtLeast(tileLength, 1, "tileLength");
    AtLeast(coinInterval, 0.1f, "coinInterval");
    AtLeast(obstacleMinGap, 0.1f, "obstacleMinGap");
    AtLeast(obstacleMaxGap, obstacleMinGap, "obstacleMaxGap");
    // GenerateItems adds a random offset down to -3, so 3.1 still leaves a forward step of about
    // 0.1.
    AtLeast(stoneItemInterval, 3.1f, "stoneItemInterval");
    AtLeast(kickItemInterval, 0.1f, "kickItemInterval");
    if (diffParams.maxObsCount > LANES || diffParams.minObsCount < 0 ||
        diffParams.minObsCount > diffParams.maxObsCount) {
        // lo is settled first and then bounds hi from below: 2..5 becomes 2..3, and 3..1 becomes
        // 3..3. A count above LANES would index past the lane list in GenerateObstacles.
        int lo = std::clamp(diffParams.minObsCount, 0, LANES);
        int hi = std::clamp(diffParams.maxObsCount, lo, LANES);
        engine::Log::Warning(
            "LevelGenerator: obstacles per row " + std::to_string(diffParams.minObsCount) + ".." +
            std::to_string(diffParams.maxObsCount) + " do not fit " + std::to_string(LANES) +
            " lanes; using " + std::to_string(lo) + ".." + std::to_string(hi));
        diffParams.minObsCount = lo;
        diffParams.maxObsCount = hi;
    }
}

void LevelGenerator::SetStartValues(float z0) {
    tileIndex = 0;
    // Rounds down to a tile boundary at or behind z0, also for negative positions: with length
    // 100, 250 gives 200 and -30 gives -100. The division relies on the minimum set in
    // ClampSettings.
    nextTileZ = tileLength * std::floor(z0 / tileLength);
    nextObstacleZ = z0 + safeStartDistance;
    nextCoinZ = z0 + coinStartDistance;
    nextStoneItemZ = z0 + STONE_ITEM_FIRST;
    nextKickItemZ = z0 + KICK_ITEM_FIRST;
}

void LevelGenerator::GenerateTiles(float horizon) {
    while (nextTileZ < horizon) {
        // The tile the runner starts on is always ground: a gap there ends the run before the
        // player can act.
        const bool underStart = tileIndex == 0 && cliffGapEnd < 0;
        // Right after a gap nextTileZ equals cliffGapEnd, so the strict comparison forces ground
        // before another cliff can be asked for. A gap of 30 at 200 puts both at 230; ground goes
        // there and the next chance comes at 330.
        if (!underStart && nextTileZ > cliffGapEnd && CliffSwing::Instance &&
            CliffSwing::Instance->ShouldGenerateCliff(nextTileZ)) {
            const float gap = CliffSwing::Instance->GenerateCliff(nextTileZ);
            if (gap > 0) {
                cliffGapEnd = nextTileZ + gap;
                nextTileZ = cliffGapEnd;
                continue;
            }
            engine::Log::Warning("LevelGenerator: a cliff of length " + std::to_string(gap) +
                                 " was skipped; laying ground");
        }
        SpawnGround(nextTileZ);
        if (tileIndex > 0 && EnvironmentManager::Instance && worldRoot) {
            for (float side : {-groundHalfWidth, groundHalfWidth}) {
                if (engine::GameObject* house = EnvironmentManager::Instance->GetWallOrHouse(
                        side, 0.5f, nextTileZ, &worldRoot->transform)) {
                    Register(*house, nullptr);
                }
            }
        }
        nextTileZ += tileLength;
        tileIndex += 1;
    }
}

// LOW_BARRIER_SHARE is a slice of the whole range, not of what trains leave over: with trainProb
// 0.2, draws below 0.2 give a train, those below 0.6 a low barrier, the rest a high one.
std::string LevelGenerator::DrawObstacleKind() {
    const float w = Rng::Unit();
    if (w < diffParams.trainProb) return "Train";
    if (w < diffParams.trainProb + LOW_BARRIER_SHARE) return "LowBarrier";
    return "HighBarrier";
}

void LevelGenerator::GenerateObstacles(float horizon) {
    while (nextObstacleZ < horizon) {
        // cliffGapEnd is set while tiles are laid, so tiles must come before rows for the same
        // horizon. A gap ending at 230 moves the row to 235.
        if (nextObstacleZ < cliffGapEnd) {
            nextObstacleZ = cliffGapEnd + 5;
            continue;
        }
        const float v = Rng::Unit();
        // A draw that succeeds during the cooldown falls through to an ordinary row.
        if (v < diffParams.tamselProb && nextObstacleZ - lastTamselZ > tamselPlaneCooldown) {
            lastTamselZ = nextObstacleZ;
            const int lane = Rng::Int(0, LANES);
            SpawnAt("TamselBlock", LaneX(lane), 0.5f, nextObstacleZ);
        } else {
            const int n = Rng::Int(diffParams.minObsCount, diffParams.maxObsCount + 1);
            std::vector<int> lanes = {0, 1, 2};
            // Taking the first n entries of a shuffled list gives n different lanes, so two
            // obstacles of a row never share one.
            Shuffle(lanes);
            for (int i = 0; i < n; ++i) {
                const int lane = lanes[static_cast<size_t>(i)];
                const std::string kind = DrawObstacleKind();
                const float y = kind == "Train"        ? trainYOffset
                                : kind == "LowBarrier" ? lowBarrierYOffset
                                                       : highBarrierYOffset;
                engine::GameObject* placed = SpawnAt(kind, LaneX(lane), y, nextObstacleZ);
                if (placed && kind == "LowBarrier")
                    placed->transform.SetLocalScale(lowBarrierScale);
                if (placed && kind == "HighBarrier") {
                    placed->transform.SetLocalScale(highBarrierScale);
                }
            }
        }
        // GenerateCoins reads these positions, so rows must be generated before the coins around
        // them. A row that drew zero obstacles is recorded too.
        obstacleZs.push_back(nextObstacleZ);
        nextObstacleZ += Rng::Float(obstacleMinGap, obstacleMaxGap);
    }
}

float LevelGenerator::DrawCoinHeight() {
    const float u = Rng::Unit();
    if (u < 0.35f) return Rng::Float(0.4f, 0.8f);
    if (u < 0.65f) return Rng::Float(0.8f, 1.3f);
    if (u < 0.85f) return Rng::Float(1.3f, 1.7f);
    return Rng::Float(1.5f, 1.9f);
}

void LevelGenerator::GenerateCoins(float horizon) {
    while (nextCoinZ < horizon) {
        if (nextCoinZ > 0 && nextCoinZ < cliffGapEnd) {
            nextCoinZ = cliffGapEnd + 2;
            continue;
        }
        const float at = nextCoinZ;
        const bool nearRow = std::any_of(obstacleZs.begin(), obstacleZs.end(), [at](float entry) {
            return std::fabs(entry - at) < ROW_CLEARANCE_FOR_COINS;
        });
        // Moves on in steps of 2 until clear: a row at 101 rejects 100 and 102, so the coin lands
        // at 104 if no other row is near.
        if (nearRow) {
            nextCoinZ += 2;
            continue;
        }
        const int lane = Rng::Int(0, LANES);
        const float y = DrawCoinHeight();
        SpawnCoin(LaneX(lane), y, nextCoinZ);
        nextCoinZ += coinInterval;
    }
}

void LevelGenerator::GenerateItems(float horizon) {
    while (nextStoneItemZ < horizon) {
        // An item short of the gap's end is dropped, not moved. The cursor advances either way, so
        // the loop also ends without a prefab.
        if (stoneItemPrefab && nextStoneItemZ > cliffGapEnd) {
            const int lane = Rng::Int(0, LANES);
            const float y = Rng::Float(1, 2);
            SpawnAt("StoneItem", LaneX(lane), y, nextStoneItemZ);
        }
        nextStoneItemZ += stoneItemInterval + Rng::Float(-3, 3);
    }
    while (nextKickItemZ < horizon) {
        if (kickBlockPrefab && nextKickItemZ > cliffGapEnd) {
            const int lane = Rng::Int(0, LANES);
            SpawnAt("KickBlock", LaneX(lane), 1.2f, nextKickItemZ);
        }
        nextKickItemZ += kickItemInterval;
    }
}
