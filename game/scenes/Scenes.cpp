/*
 * Ties each scene's build index and name to its builder function.
 */
#include "game/scenes/Scenes.h"

#include "engine/core/Engine.h"

namespace scenes {

void RegisterAll(engine::Engine& engine) {
    engine.RegisterScene(HOME, "Home", BuildHome);
    engine.RegisterScene(RUN, "Run", BuildRun);
}

}  // namespace scenes
