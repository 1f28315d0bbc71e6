/*
 * Gathers a snapshot of the running game into one JSON object. Scene, frame count, live objects
 * and "progress" are written on every call, while "runner" and "playerName" appear only when there
 * is something to report. Readers must therefore treat those two keys as optional.
 */
#include "game/scenes/Report.h"

#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/prefs/Prefs.h"
#include "game/Interaction/LeaderboardManager.h"
#include "game/Parkour/DifficultyManager.h"
#include "game/Parkour/HighScoreManager.h"
#include "game/Parkour/PlayerController.h"
#include "game/Parkour/ShopManager.h"

namespace scenes {

nlohmann::json BuildReport(engine::Engine& engine, long long frames) {
    nlohmann::json report;
    report["scene"] = engine.ActiveSceneIndex();
    report["frames"] = frames;
    report["liveObjects"] = engine.LiveObjectCount();
    // Without a local runner, as in a scene that has none, the whole "runner" key is left out
    // rather than filled with zeros.
    if (PlayerController* runner = PlayerController::Local.Get()) {
        const engine::Vec3 p = runner->Xform().Position();
        // Until its first frame the runner has no start line, so its distance means nothing.
        const int score = runner->HasStarted() ? runner->CurrentDistance() : 0;
        auto* cc = runner->Get<engine::CharacterController>();
        // Lists of name and value pairs become JSON objects, while the three bare numbers of the
        // position become an array. A runner without a CharacterController reports "grounded" as
        // false.
        report["runner"] = {
            {"position", {p.x, p.y, p.z}},
            {"speed", runner->CurrentForwardSpeed()},
            {"score", score},
            {"coins", runner->coins},
            {"lane", runner->currentLane},
            {"state", runner->StateName()},
            {"grounded", cc && cc->IsGrounded()},
            {"invincible", runner->IsInvincible()},
        };
    }
    report["progress"] = {
        {"highScore", HighScoreManager::Get()},
        {"difficulty", static_cast<int>(DifficultyManager::Current())},
        {"stones", ShopManager::StoneCount()},
        {"fizzel", ShopManager::FizzelCount()},
        {"glacino", ShopManager::GlacinoCount()},
        {"x2Active", ShopManager::X2Active()},
        {"olvanetOwned", ShopManager::IsSkinOwned(ShopManager::Skin::Olvanet)},
    };
    // Read as stored: asking the manager would make up a default name.
    if (engine::Prefs::HasKey(LeaderboardManager::NAME_KEY)) {
        // Has to follow the assignment of "progress", which replaces the whole value and would
        // drop a name added earlier.
        report["progress"]["playerName"] = engine::Prefs::GetString(LeaderboardManager::NAME_KEY);
    }
    return report;
}

}  // namespace scenes
