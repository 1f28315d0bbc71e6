#include "game/Parkour/CliffSwing.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/VineSwing.h"

namespace {
// A new cliff is laid near the horizon, about 300 ahead of the runner; vines and pits this
// far before it are long behind the runner, and an endless run must not keep them all.
constexpr float KEEP_BEHIND = 600;
}  // namespace

void CliffSwing::OnCreated() {
    Instance = this;
}

void CliffSwing::OnFirstFrame() {
    if (LevelGenerator::Instance) laneWidth = LevelGenerator::Instance->laneWidth;
    worldRoot = GetEngine().CreateObject("CliffRoot");
    if (!(cliffLength > 0)) {
        // A gap of no length would never move the tile cursor on.
        engine::Log::Warning("CliffSwing: cliffLength " + std::to_string(cliffLength) +
                             " is not positive; cliffs are off");
        vinePrefab.Reset();
    }
}

void CliffSwing::PruneBefore(float z) {
    if (!worldRoot) return;
    for (engine::Transform* piece : worldRoot->transform.Children()) {
        if (piece->Position().z < z) GetEngine().Destroy(&piece->Owner());
    }
}

bool CliffSwing::ShouldGenerateCliff(float z) {
    if (!vinePrefab) return false;
    if (z - lastCliffZ < minCliffInterval) return false;
    return engine::Rng::Unit() < cliffProbability;
}

float CliffSwing::GenerateCliff(float z) {
    lastCliffZ = z;
    PruneBefore(z - KEEP_BEHIND);
    if (pitPrefab && worldRoot) {
        GetEngine().Instantiate(*pitPrefab, engine::Vec3{0, 0, z}, engine::Quat::Identity(),
                                &worldRoot->transform);
    }
    for (int i = 0; i < 3; ++i) {
        const float dz = engine::Rng::Float(-1.5f, 1.5f);
        const float dy = engine::Rng::Float(-0.3f, 0.5f);
        if (!vinePrefab || !worldRoot) continue;
        engine::GameObject* vine =
            GetEngine().Instantiate(*vinePrefab,
                                    engine::Vec3{laneWidth * static_cast<float>(i - 1),
                                                 vineYOffset + dy, z + cliffLength * 0.5f + dz},
                                    engine::Quat::Identity(), &worldRoot->transform);
        vine->SetName("Vine_Lane" + std::to_string(i));
        auto* swing = vine->Add<VineSwing>();
        swing->baseAngle = engine::Rng::Float(0, 360);
        swing->speed = vineSwingSpeed + engine::Rng::Float(-0.5f, 0.5f);
        swing->angle = vineSwingAngle;
    }
    return cliffLength;
}
