/*
 * Changes floor and sky as the runner advances and builds roadside houses on request. The level
 * generator passes in the runner's z from its own frame update; it is cut into bands, and only a
 * changed band index triggers work. Floor materials go back to the generator, which paints its
 * tiles, while the sky and a matching fog colour go to the render settings.
 */
#include "game/Parkour/EnvironmentManager.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/Parkour/LevelGenerator.h"

namespace {
constexpr float FLOOR_BAND = 5000;

// Bands below z = 0 have negative indices; they wrap around the list like the others.
template <class T>
const T& Cycle(const std::vector<T>& list, int index) {
    // The list must not be empty, since n is a divisor. With three entries, index -1 gives -1 % 3
    // = -1, then 2, the last entry.
    const int n = static_cast<int>(list.size());
    return list[static_cast<size_t>(((index % n) + n) % n)];
}
}  // namespace

void EnvironmentManager::OnCreated() {
    Instance = this;
}

void EnvironmentManager::OnFirstFrame() {
    houseRoot = GetEngine().CreateObject("HouseRoot");
    // The negated test also catches NaN, which a plain <= 0 would let through; the interval is a
    // divisor in UpdateEnvironment.
    if (!(skyboxSwitchInterval > 0)) {
        engine::Log::Warning("EnvironmentManager: skyboxSwitchInterval " +
                             std::to_string(skyboxSwitchInterval) + " is not positive; using " +
                             std::to_string(FLOOR_BAND));
        skyboxSwitchInterval = FLOOR_BAND;
    }
    CheckTheme(0);
}

void EnvironmentManager::UpdateEnvironment(float playerZ) {
    // A bare cast would turn -0.2 into 0 and merge the bands on both sides of zero; floor gives
    // -1. At z 12500 the index is 2.
    const int floorIndex = static_cast<int>(std::floor(playerZ / FLOOR_BAND));
    if (floorIndex != currentFloorIndex) CheckTheme(floorIndex);
    const int skyIndex = static_cast<int>(std::floor(playerZ / skyboxSwitchInterval));
    if (skyIndex != currentSkyboxIndex) ApplySkybox(skyIndex);
}

void EnvironmentManager::CheckTheme(int index) {
    currentFloorIndex = index;
    if (!floorMaterials.empty() && LevelGenerator::Instance) {
        LevelGenerator::Instance->SetFloorMaterial(Cycle(floorMaterials, index));
    }
}

void EnvironmentManager::ApplySkybox(int index) {
    currentSkyboxIndex = index;
    if (skyboxes.empty()) return;
    auto& settings = GetEngine().Get<engine::RenderSettings>();
    settings.sky = Cycle(skyboxes, index);
    // Distant track fades into the sky at the horizon rather than popping in.
    if (const engine::Material* sky = settings.sky.get()) {
        settings.fog.color = sky->HasColor(engine::RenderSettings::HORIZON_COLOR)
                                 ? sky->GetColor(engine::RenderSettings::HORIZON_COLOR)
                                 : sky->DrawColor();
    }
    settings.RefreshEnvironment();
}

engine::GameObject* EnvironmentManager::GetWallOrHouse(float x, float y, float z,
                                                       engine::Transform* parent) {
    if (housePrefabs.empty()) return nullptr;
    const auto& tmpl = housePrefabs[static_cast<size_t>(
        engine::Rng::Int(0, static_cast<int>(housePrefabs.size())))];
    const bool right = x > 0;
    const engine::Quat facing =
        engine::Quat::LookRotation(right ? engine::Vec3{-1, 0, 0} : engine::Vec3{1, 0, 0});
    float halfDepth = 3.3f;
    if (tmpl) {
        if (auto* renderer = tmpl->GetInChildren<engine::MeshRenderer>()) {
            // Facing along x turns the model's depth across the road, hence the z extent.
            halfDepth = renderer->WorldBounds().Extents().z + 0.3f;
        }
    }
    const float gap = engine::Rng::Float(houseMinOffset, houseMaxOffset);
    const float s = engine::Rng::Float(0.7f, 1.3f);
    const engine::Color color = BuildingColors[static_cast<size_t>(engine::Rng::Int(0, 8))];
    // The random draws come before this test, so an empty template uses up as many of them as a
    // built house.
    if (!tmpl) return nullptr;

    // With x 6, half depth 3.3 and gap 10 the house stands at 19.3; on the left, -6 gives -19.3.
    const float sideX = right ? x + (halfDepth + gap) : x - (halfDepth + gap);
    engine::GameObject* house =
        GetEngine().Instantiate(*tmpl, engine::Vec3{sideX, y, z}, facing, parent);
    house->transform.SetLocalScale({s, s, s});
    for (engine::MeshRenderer* renderer : house->GetAllInChildren<engine::MeshRenderer>()) {
        for (const auto& material : renderer->Materials()) {
            if (material && material->HasColor("_BaseColor"))
                material->SetColor("_BaseColor", color);
        }
    }
    return house;
}
