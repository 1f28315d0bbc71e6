/// Puts the game's action asset into the asset store at start-up.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Engine;

/// Loads the asset folder's InputActions/PlayerIA.inputactions into engine.assets as
/// "PlayerIA"; logs an error when it cannot be read.
void RegisterDefaultInputActions(Engine& engine);

/// Loads `file` into engine.assets as `name`; returns whether it could; logs when not.
bool RegisterInputActions(Engine& engine, const std::filesystem::path& file,
                          const std::string& name);

}  // namespace engine
