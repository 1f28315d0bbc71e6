/// The run's speed bar under the top bar, wired to the HUD's pause button and pause overlay.
#pragma once

namespace engine {
class Engine;
}
class SpeedBarUI;

namespace scenes {

struct RunHud;

/// "Canvas/SpeedBar" with its fill and number; its pause button is "Canvas/PauseButton" and
/// its panel the HUD's pause overlay. Its first frame must come before the runner's.
SpeedBarUI* BuildSpeedBar(engine::Engine& e, const RunHud& hud);

}  // namespace scenes
