/// The game's characters in the one order that the home carousel and the run's loader share:
/// the row index crosses the scene change as the stored "SelectedCharacter".
#pragma once

#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace scenes {

/// Which scene a character model is made for: the run's models start idle and wait for
/// "StartRun"; the home models idle and react to taps.
enum class CharacterUse { Run, Home };

/// The rows' names, in roster order: row 0 "Lumeko", row 1 "Olvanet" (the penguin skin), ...
const std::vector<const char*>& RosterNames();

/// A template per row, made once per engine and use: a model of primitives with its animator,
/// and solid box colliders tagged "Head" and "Body" on its head and body.
const std::vector<engine::GameObject*>& CharacterTemplates(engine::Engine& e, CharacterUse use);

}  // namespace scenes
