/*
 * Loads action asset files and puts them into the engine's asset store under a name, with one
 * fixed file and name for start-up.
 */
#include "engine/input/DefaultInputActions.h"

#include "engine/core/Engine.h"
#include "engine/input/InputActionAsset.h"

namespace engine {

void RegisterDefaultInputActions(Engine& engine) {
    RegisterInputActions(engine, PARKOUR_ASSET_DIR "/InputActions/PlayerIA.inputactions",
                         "PlayerIA");
}

bool RegisterInputActions(Engine& engine, const std::filesystem::path& file,
                          const std::string& name) {
    std::shared_ptr<InputActionAsset> asset = InputActionAsset::LoadFile(file);
    // LoadFile has already logged the reason, and the store is left untouched.
    if (!asset) return false;
    engine.assets.Add(name, std::move(asset));
    return true;
}

}  // namespace engine
