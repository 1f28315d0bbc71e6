/*
 * Moves the train each frame from its own position and the runner's, and hands the object to the
 * LevelGenerator instead of moving it once it is far enough behind. The started flag limits the
 * run trigger to one firing per activation; enabling and disabling both clear it, so a reused
 * train can fire it again.
 */
#include "game/Parkour/TrainMover.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/PlayerController.h"

namespace {
constexpr float START_RUN_DISTANCE = 30;
constexpr float RELEASE_BEHIND = 5;
constexpr float CATCH_UP_RATE = 0.02f;
}  // namespace

void TrainMover::OnEnabled() {
    started = false;
    if (!anim) anim = Get<engine::Animator>();
    if (anim) {
        anim->Play("Idle1", 0, 0);
        // Clears a trigger still pending from the last use, which could otherwise start the run
        // straight from the idle pose.
        anim->ResetTrigger("StartRun");
    }
}

void TrainMover::OnFirstFrame() {
    anim = Get<engine::Animator>();
    FindPlayer();
}

void TrainMover::FindPlayer() {
    engine::GameObject* found = GetEngine().FindWithTag("Player");
    if (!found) return;
    player = found;
    pc = found->Get<PlayerController>();
}

void TrainMover::OnFrame() {
    if (engine::GameTime::Scale() < 0.1f) return;
    if (pc && !pc->Enabled()) return;
    if (!player) {
        FindPlayer();
        if (!player) return;
    }
    const float runnerZ = player->transform.Position().z;
    const engine::Vec3 pos = Xform().Position();
    // A train at z 100 starts its run once the runner is beyond z 70.
    if (!started && runnerZ > pos.z - START_RUN_DISTANCE) {
        started = true;
        if (anim) anim->SetTrigger("StartRun");
    }
    // Positive only after the runner has passed, so the extra speed is zero during the approach;
    // at d = 4 it adds 0.08 units per second.
    const float d = runnerZ - pos.z;
    const float newZ =
        pos.z - (speed + CATCH_UP_RATE * std::max(0.0f, d)) * engine::GameTime::Delta();
    if (newZ < runnerZ - RELEASE_BEHIND) {
        if (LevelGenerator::Instance) LevelGenerator::Instance->Release(&Owner());
        return;
    }
    Xform().SetPosition({pos.x, pos.y, newZ});
}

void TrainMover::OnDisabled() {
    started = false;
}
