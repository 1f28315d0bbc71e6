/// "Orsela", the companion who runs behind the runner: her model and her follow component.
#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class FenraController;

namespace scenes {

/// "Orsela" 8 units behind `runner`, idle until the intro's "StartRun", and given to the
/// runner's `fenra`.
FenraController* BuildCompanion(engine::Engine& e, engine::GameObject& runner);

}  // namespace scenes
