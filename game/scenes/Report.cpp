#include "scenes/Report.h"

#include "DifficultyManager.h"
#include "HighScoreManager.h"
#include "ShopManager.h"
#include "engine/core/Engine.h"

namespace scenes {

nlohmann::json BuildReport(engine::Engine& engine, long long frames) {
    nlohmann::json report;
    report["scene"] = engine.ActiveSceneIndex();
    report["frames"] = frames;
    report["liveObjects"] = engine.LiveObjectCount();
    report["progress"] = {
        {"highScore", HighScoreManager::Get()},
        {"difficulty", static_cast<int>(DifficultyManager::Current())},
        {"stones", ShopManager::StoneCount()},
        {"fizzel", ShopManager::FizzelCount()},
        {"glacino", ShopManager::GlacinoCount()},
        {"x2Active", ShopManager::X2Active()},
        {"olvanetOwned", ShopManager::IsSkinOwned(ShopManager::Skin::Olvanet)},
    };
    return report;
}

}  // namespace scenes
