#include "engine/core/Engine.h"
#include "scenes/Scenes.h"

namespace scenes {

void BuildRun(engine::Engine& engine) { engine.CreateObject("WorldRoot"); }

}  // namespace scenes
