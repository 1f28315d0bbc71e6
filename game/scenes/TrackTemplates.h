/// Templates of the run's track pieces, houses and vines, with their materials and skies.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {
class Engine;
class GameObject;
class Material;
}  // namespace engine

namespace scenes {

/// Length of the run's cliff gaps; a jump at the starting speed covers about 8 units.
constexpr float CLIFF_GAP_LENGTH = 7;

struct TrackTemplates : engine::Resource {
    engine::GameObject* ground;
    engine::GameObject* coin;
    engine::GameObject* lowBarrier;
    engine::GameObject* highBarrier;
    engine::GameObject* train;
    engine::GameObject* tamselBlock;
    engine::GameObject* kickBlock;
    engine::GameObject* stoneItem;
    engine::GameObject* vine;
    /// Walls and a floor far below a cliff gap of CLIFF_GAP_LENGTH, placed at its start.
    engine::GameObject* cliffPit;
    std::vector<engine::GameObject*> houses;
    std::vector<std::shared_ptr<engine::Material>> floors;
    std::vector<std::shared_ptr<engine::Material>> skies;
};

/// The templates in the engine's asset store, made on first use and kept for later loads.
const TrackTemplates& GetTrackTemplates(engine::Engine& e);
/// The flight vehicle of this run: a scene object, hidden until a flight.
engine::GameObject* BuildTamselVehicle(engine::Engine& e);

}  // namespace scenes
