/// The game's build list: scene 0 is home, scene 1 the run. Builders make every object of a
/// scene in code; tests and benchmarks use them too.
#pragma once

#include "game/scenes/BuildIndex.h"

namespace engine {
class Engine;
}

namespace scenes {

/// Registers both scenes in the engine's build list.
void RegisterAll(engine::Engine& engine);
void BuildHome(engine::Engine& engine);
void BuildRun(engine::Engine& engine);

}  // namespace scenes
