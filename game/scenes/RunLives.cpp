/*
 * Makes the object that holds the run's lives and hands it a smoke template. The asset store keeps
 * that template, so a later run in the same engine reuses it.
 */
#include "game/scenes/RunLives.h"

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "game/Parkour/ItemSystem.h"

namespace scenes {

engine::GameObject* SmokeTemplate(engine::Engine& e) {
    if (engine::GameObject* kept = e.assets.Template("Smoke")) return kept;
    engine::GameObject* smoke = e.assets.CreateTemplate("Smoke");
    auto* puff = smoke->Add<engine::ParticleSystem>();
    puff->startColor = {0.82f, 0.82f, 0.8f, 0.9f};
    puff->startSpeed = 1.6f;
    puff->burstCount = 18;
    // Gravity pulls down when positive, so the minus sign is needed.
    puff->gravity = -0.8f;  // smoke drifts up
    return smoke;
}

ItemSystem* BuildItemSystem(engine::Engine& e) {
    auto* lives = e.CreateObject("ItemSystem")->Add<ItemSystem>();
    lives->smokePrefab = SmokeTemplate(e);
    return lives;
}

}  // namespace scenes
