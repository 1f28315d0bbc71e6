/// The game's input actions: the "PlayerIA" asset that the runner and the home characters use.
#pragma once

#include <memory>

namespace engine {
class Engine;
class InputActionAsset;
}  // namespace engine

namespace scenes {

constexpr const char* PLAYER_ACTIONS = "PlayerIA";

/// The "PlayerIA" asset, loaded from assets/InputActions on first use; nullptr (with a log
/// line) when the file cannot be read.
std::shared_ptr<engine::InputActionAsset> PlayerActions(engine::Engine& e);

}  // namespace scenes
