/// The layer numbers that the scenes' data and the game's physics queries agree on.
#pragma once

#include "engine/ui/UiBuild.h"

namespace scenes {

/// Obstacles: the kick's overlap test looks only here, and an invincible runner passes it.
constexpr int LAYER_OBSTACLE = 0;
/// Colliders under a displayed home character, hit by the tap ray.
constexpr int LAYER_HOME_MODEL = 3;
constexpr int LAYER_UI = engine::UI_LAYER;
constexpr int LAYER_RUNNER = 8;
constexpr int LAYER_GROUND = 9;
constexpr int LAYER_PICKUP = 10;

}  // namespace scenes
