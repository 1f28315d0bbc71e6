#include "engine/core/Engine.h"
#include "scenes/Scenes.h"

namespace scenes {

void BuildHome(engine::Engine& engine) { engine.CreateObject("HomeRoot"); }

}  // namespace scenes
