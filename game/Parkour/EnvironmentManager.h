/// Scenery themes: the floor material every 5000 units, the sky every skyboxSwitchInterval
/// units, and randomly chosen, scaled and tinted roadside houses.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

class EnvironmentManager : public engine::Component {
public:
    static inline engine::Ref<EnvironmentManager> Instance;

    // 房子
    std::vector<engine::Ref<engine::GameObject>> housePrefabs;
    // 房子距路面最小/最大偏移
    float houseMinOffset = 8;
    float houseMaxOffset = 15;
    // 地板材质（每 5000m 切换）
    std::vector<std::shared_ptr<engine::Material>> floorMaterials;
    // 天空盒
    std::vector<std::shared_ptr<engine::Material>> skyboxes;
    float skyboxSwitchInterval = 5000;
    // Settings nothing reads; kept for scene data that sets them.
    float houseProbability = 1;
    float houseSpacing = 5;
    float houseGapMin = 0;
    float houseGapMax = 3;

    static constexpr std::array<engine::Color, 8> BuildingColors = {{
        {0.82f, 0.75f, 0.65f, 1},
        {0.70f, 0.78f, 0.82f, 1},
        {0.85f, 0.80f, 0.72f, 1},
        {0.76f, 0.72f, 0.68f, 1},
        {0.80f, 0.83f, 0.78f, 1},
        {0.88f, 0.82f, 0.75f, 1},
        {0.72f, 0.74f, 0.78f, 1},
        {0.84f, 0.77f, 0.70f, 1},
    }};

    /// Applies a new floor theme or sky when the runner's z enters another band.
    void UpdateEnvironment(float playerZ);
    /// A new house beside the road at x (right of it when x > 0), or nullptr without templates.
    engine::GameObject* GetWallOrHouse(float x, float y, float z, engine::Transform* parent);

protected:
    void OnCreated() override;
    void OnFirstFrame() override;

private:
    friend struct EnvironmentManagerProbe;
    void CheckTheme(int index);
    void ApplySkybox(int index);

    int currentFloorIndex = -1;
    int currentSkyboxIndex = -1;
    // Declared with the scenery's data; houses are placed per tile, so nothing reads them.
    float nextHouseZ_L = 0;
    float nextHouseZ_R = 0;
    engine::Ref<engine::GameObject> houseRoot;
};
