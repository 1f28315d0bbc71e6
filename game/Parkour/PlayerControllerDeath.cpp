// Death and revive of the runner.
#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/Parkour/DeathHandler.h"
#include "game/Parkour/FenraController.h"
#include "game/Parkour/HighScoreManager.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/PlayerController.h"
#include "game/Parkour/RevivePanel.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/BuildIndex.h"

namespace {
constexpr float REVIVE_INVINCIBILITY = 3;
constexpr float COMPANION_BEHIND = 8;
constexpr float REVIVE_STEP = 2;  // how far on from where it died the runner comes back
}  // namespace

void PlayerController::Die() {
    // Several deadly contacts in one move, or a fall right after a hit, end one life once.
    if (dying) return;
    dying = true;
    if (RevivePanel* panel = RevivePanel::Instance.Get(); panel && panel->panelRoot) {
        // The panel may call back after this runner is gone (a scene change): then nothing.
        engine::Ref<PlayerController> self = this;
        const bool offered = panel->Show(
            [self] {
                if (self) self->ReviveCallback();
            },
            [self] {
                if (self) self->RealDie();
            });
        if (offered) return;
    }
    RealDie();
}

void PlayerController::RealDie() {
    if (cc) cc->SetEnabled(false);
    const int score = ComputeScore();
    HighScoreManager::TrySet(score);
    if (fenra) fenra->OnPlayerDeath();
    // Coins banked by an earlier real death of this run are not paid twice.
    ShopManager::AddStones(std::max(coins - bankedCoins, 1));
    bankedCoins = coins;
    if (auto* handler = Get<DeathHandler>()) {
        // The death overlay may still revive: the double score lasts until its final death.
        handler->Die(score);
    } else {
        ShopManager::ResetX2();
        engine::Scenes::Load(scenes::HOME);
    }
}

void PlayerController::Revive() {
    dying = false;
    if (cc) cc->SetEnabled(true);
    isFlying = false;
    invincibleTimer = REVIVE_INVINCIBILITY;
    isFastFalling = false;
    verticalVelocity = 0;
    if (isSliding) {
        EndSlide();
        isSliding = false;
    }
    if (tamselObject) tamselObject->SetActive(false);
    if (anim) anim->Play("Run", 0, 0);
    if (lastHitObstacle) {
        if (LevelGenerator::Instance) LevelGenerator::Instance->Release(lastHitObstacle.Get());
    }
    lastHitObstacle.Reset();
    const engine::Vec3 pos = Xform().Position();
    const float revivedZ = pos.z + REVIVE_STEP;
    if (LevelGenerator* generator = LevelGenerator::Instance.Get()) {
        // The middle lane, from the camera (it glides over from where the runner fell) to as
        // far as the runner gets while it cannot be hit: nothing may stand inside the revived
        // runner, pass through it or fill the view of it meanwhile.
        float fromZ = revivedZ;
        if (const engine::Camera* camera = engine::Camera::Main(GetEngine())) {
            fromZ = std::min(fromZ, camera->Xform().Position().z);
        }
        const float toZ =
            revivedZ + currentForwardSpeed * REVIVE_INVINCIBILITY + (cc ? cc->radius : 0);
        generator->ReleaseObstaclesInPath(-laneWidth / 2, laneWidth / 2, fromZ, toZ,
                                          REVIVE_INVINCIBILITY);
    }
    if (fenra) {
        fenra->ResetAlive();
        fenra->Xform().SetPosition({pos.x, pos.y, pos.z - COMPANION_BEHIND});
    }
    currentLane = 1;
    Xform().SetPosition({0, 0.5f, revivedZ});
    if (auto* input = Get<engine::PlayerInput>()) {
        input->SetEnabled(false);
        input->SetEnabled(true);
    }
}

void PlayerController::ReviveCallback() {
    Revive();
}
