// The real run scene set up for measuring: an invincible runner on a floor that follows it,
// so a long run neither dies on obstacles nor falls into cliff gaps. Everything else is the
// game's own content.
#pragma once

#include <unistd.h>
#include <fstream>
#include <memory>

#include "engine/core/Engine.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "support/RunnerFloor.h"

struct LevelGeneratorProbe {
    static int TilesLaid(const LevelGenerator& g) { return g.tileIndex; }
};

struct PlayerControllerProbe {
    static void KeepInvincible(PlayerController& p) {
        if (p.invincibleTimer < 1e6f) p.invincibleTimer = 1e9f;
    }
};

namespace benchsupport {

/// The run scene with a ground box under the runner wherever it goes, and the runner kept
/// invincible (a flight ends with a timer of its own that would replace a long one).
inline std::unique_ptr<engine::Engine> MakeRunScene(std::uint64_t seed) {
    engine::EngineConfig config;
    config.seed = seed;
    auto e = std::make_unique<engine::Engine>(config);
    scenes::RegisterAll(*e);
    e->LoadSceneNow(scenes::RUN);
    testsupport::AddFloorUnderRunner(*e, &PlayerControllerProbe::KeepInvincible);
    return e;
}

/// Resident memory of this process in KiB.
inline long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace benchsupport
