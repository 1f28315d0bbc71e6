/// The JSON summary the program prints at exit with --report.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace scenes {

/// Scene, frames run, the runner's state when there is one, and the stored progress (with
/// the player's name once one is stored).
nlohmann::json BuildReport(engine::Engine& engine, long long frames);

}  // namespace scenes
