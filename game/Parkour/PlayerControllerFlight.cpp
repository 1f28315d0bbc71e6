// The runner's flight power-up.
#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/CharacterController.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/PlayerController.h"

using engine::Quat;
using engine::Vec3;

namespace {
constexpr float VEHICLE_Y = 2.7f;
constexpr float VEHICLE_SPIN_DEG_PER_S = 1080;
constexpr float FLY_COIN_ROW_INTERVAL = 0.5f;
constexpr float FLY_COIN_AHEAD = 8;
const Vec3 VEHICLE_BASE_EULER{90, 0, 90};
}  // namespace

// Starts a flight from the runner's current height, which UpdateFly uses as the base of the climb.
// Fall speed, fast fall, a queued slide and a running slide are all cleared, so nothing from the
// ground carries over.
void PlayerController::StartFly() {
    isFlying = true;
    wasFlying = false;
    flyTimer = flyDuration;
    flyRiseTimer = 0;
    const Vec3 pos = Xform().Position();
    flyStartY = pos.y;
    verticalVelocity = 0;
    isFastFalling = false;
    wantSlideOnLand = false;
    if (isSliding) EndSlide();
    if (tamselObject) {
        tamselObject->transform.SetPosition({pos.x, VEHICLE_Y, pos.z});
        tamselObject->transform.SetRotation(Quat::Euler(VEHICLE_BASE_EULER));
        tamselObject->SetActive(true);
        tamselYAngle = 0;
        // Zero makes the next UpdateFly due for a coin row at once instead of half a second in.
        flyCoinInterval = 0;
    }
    if (anim) anim->Play("Idle", 0, 0);
    if (flySound && audioSource) audioSource->PlayOneShot(flySound);
}

void PlayerController::UpdateFly(float dt) {
    flyTimer -= dt;
    flyRiseTimer += dt;
    const Vec3 pos = Xform().Position();
    if (tamselObject) {
        tamselObject->transform.SetPosition({pos.x, VEHICLE_Y, pos.z});
        tamselYAngle += VEHICLE_SPIN_DEG_PER_S * dt;
        // The base pose is applied first and the spin second, so the vehicle turns about the
        // vertical axis whatever its tilt. At 1080 degrees per second, a 0.02 s frame adds 21.6
        // degrees.
        tamselObject->transform.SetRotation(Quat::AngleAxis(tamselYAngle, Vec3::Up()) *
                                            Quat::Euler(VEHICLE_BASE_EULER));
    }
    const float newX = StepTowardsLane(pos.x, dt);
    // Halfway through flyRiseTime the target is flyStartY plus half of flyHeight. A flyRiseTime of
    // 0 takes the second branch, so the division never sees a zero.
    const float targetY =
        flyRiseTimer < flyRiseTime
            ? flyStartY + flyHeight * std::clamp(flyRiseTimer / flyRiseTime, 0.0f, 1.0f)
            : flyStartY + flyHeight;
    // Move takes a displacement, so x and y are differences from the old position, while z is a
    // speed multiplied by dt.
    cc->Move({newX - pos.x, targetY - pos.y, (currentForwardSpeed + 1) * dt});
    Xform().SetRotation(Quat::Identity());

    flyCoinInterval -= dt;
    if (flyCoinInterval <= 0 && LevelGenerator::Instance) {
        // Read again after the move, so the row lies at the height just reached. The loop puts
        // coins at x = -laneWidth, 0 and laneWidth.
        const Vec3 at = Xform().Position();
        for (int i = -1; i <= 1; ++i) {
            LevelGenerator::Instance->SpawnCoin(laneWidth * static_cast<float>(i), at.y,
                                                at.z + FLY_COIN_AHEAD);
        }
        flyCoinInterval = FLY_COIN_ROW_INTERVAL;
    }
    if (flyTimer <= 0) EndFly();
    UpdateDistance();
}

void PlayerController::EndFly() {
    isFlying = false;
    wasFlying = true;
    invincibleTimer = 5;
    if (tamselObject) tamselObject->SetActive(false);
    verticalVelocity = 0;
    // Flight may end between lanes, so the nearest one is taken. With laneWidth 3, x = 2.9 rounds
    // to 1 and gives lane 2, while x = -3 gives lane 0. The clamp keeps the index within the three
    // lanes.
    const int n = engine::RoundHalfEven(Xform().Position().x / laneWidth);
    currentLane = std::clamp(n + 1, 0, 2);
}
