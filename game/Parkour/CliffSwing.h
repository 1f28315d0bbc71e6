/// Decides which tiles become cliff gaps and hangs three swinging vines over each gap, with
/// the gap's pit below it when the scene gives one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class CliffSwing : public engine::Component {
public:
    static inline engine::Ref<CliffSwing> Instance;

    // 藤蔓预制体
    engine::Ref<engine::GameObject> vinePrefab;
    // 悬崖参数
    float cliffLength = 12;
    float cliffProbability = 0.1f;
    /// Shown under each gap, placed at its start; only to be seen (no collider is expected).
    engine::Ref<engine::GameObject> pitPrefab;
    // 藤蔓参数
    float vineYOffset = 2.5f;
    float vineSwingSpeed = 3;
    float vineSwingAngle = 30;

    /// Whether the tile that would start at z becomes a cliff (one draw once the fixed tests
    /// pass; no state changes).
    bool ShouldGenerateCliff(float z);
    /// Hangs the vines of the cliff starting at z and returns the gap length.
    float GenerateCliff(float z);

protected:
    void OnCreated() override;
    void OnFirstFrame() override;

private:
    friend struct CliffSwingProbe;
    /// Removes the vines and pits of cliffs that lie before z.
    void PruneBefore(float z);
    engine::Ref<engine::GameObject> worldRoot;
    float laneWidth = 1;
    float lastCliffZ = -100;
    float minCliffInterval = 80;
};
