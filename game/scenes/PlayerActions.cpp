/*
 * Looks the input actions up in the engine's asset store and registers them from their file when
 * absent. The second lookup yields nullptr if registering stored nothing.
 */
#include "game/scenes/PlayerActions.h"

#include "engine/core/Engine.h"
#include "engine/input/InputActionAsset.h"

namespace scenes {

std::shared_ptr<engine::InputActionAsset> PlayerActions(engine::Engine& e) {
    if (auto kept = e.assets.Get<engine::InputActionAsset>(PLAYER_ACTIONS)) return kept;
    engine::InputActionAsset::Register(e, PARKOUR_ASSET_DIR "/InputActions/PlayerIA.inputactions",
                                       PLAYER_ACTIONS);
    return e.assets.Get<engine::InputActionAsset>(PLAYER_ACTIONS);
}

}  // namespace scenes
