/// The run scene's screen: score and coin labels, the pause button and the pause overlay.
#pragma once

namespace engine {
class Engine;
class GameObject;
class Label;
}  // namespace engine

namespace scenes {

struct RunHud {
    engine::Label* distanceText;
    engine::Label* coinText;
    engine::GameObject* pauseOverlay;
};

/// Builds the root "Canvas" with "Canvas/PauseButton" and the other HUD objects.
RunHud BuildRunHud(engine::Engine& e);

}  // namespace scenes
