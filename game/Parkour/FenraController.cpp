/*
 * Moves the companion in one of two modes chosen by playerAlive: while it is set, each frame
 * places it behind the runner; once death clears it, the frame update does nothing and the kick
 * pose holds. ResetAlive only sets the flag, so the next frame resumes following.
 */
#include "game/Parkour/FenraController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

using engine::Vec3;

namespace {
constexpr float FRONT_OF_RUNNER = 0.5f;
constexpr float JUST_BEHIND_RUNNER = 0.5f;
}  // namespace

void FenraController::OnFirstFrame() {
    if (playerTransform.IsEmpty()) {
        if (engine::GameObject* runner = GetEngine().FindWithTag("Player")) {
            playerTransform = &runner->transform;
        }
    }
    if (anim.IsEmpty()) anim = Owner().GetInChildren<engine::Animator>();
    if (engine::Transform* runner = playerTransform.Get()) {
        const Vec3 p = runner->Position();
        Xform().SetPosition({p.x, p.y, p.z - followDistance});
    }
    if (anim) anim->Play("Run", 0, 0);
}

void FenraController::OnFrame() {
    engine::Transform* runner = playerTransform.Get();
    if (!runner || !playerAlive) return;
    const Vec3 target = runner->Position();
    // velocityX carries the damper's speed between frames; only x lags, while height and z are
    // taken directly from the runner.
    const float x = engine::DampCritically(Xform().Position().x, target.x, velocityX, xSmoothTime,
                                           engine::GameTime::Delta());
    Xform().SetPosition({x, target.y, target.z - followDistance});
    Xform().SetRotation(engine::Quat::Identity());
}

void FenraController::OnPlayerDeath() {
    if (!playerAlive) return;
    playerAlive = false;
    // Left running, its late move back could still happen if the runner were revived before the
    // wait ended.
    if (appearRoutine) {
        StopRoutine(appearRoutine);
        appearRoutine = 0;
    }
    if (engine::Transform* runner = playerTransform.Get()) {
        const Vec3 p = runner->Position();
        Xform().SetPosition({p.x, p.y, p.z + FRONT_OF_RUNNER});
        const Vec3 toRunner = p - Xform().Position();
        // The offset is (0, 0, -0.5), squared length 0.25, so the companion turns to face back
        // down the track. The guard keeps a zero vector, which has no direction, out of
        // LookRotation.
        if (toRunner.SqrLength() > 1e-8f) Xform().SetRotation(engine::Quat::LookRotation(toRunner));
    }
    if (anim) anim->SetTrigger("Kick");
}

void FenraController::ResetAlive() {
    playerAlive = true;
}

void FenraController::OnPlayerHit() {
    // Restarting gives the latest hit the full duration.
    if (appearRoutine) StopRoutine(appearRoutine);
    appearRoutine = StartRoutine(AppearBriefly());
}

engine::Routine FenraController::AppearBriefly() {
    if (engine::Transform* runner = playerTransform.Get()) {
        const Vec3 p = runner->Position();
        Xform().SetPosition({p.x, p.y, p.z - JUST_BEHIND_RUNNER});
        Xform().SetRotation(engine::Quat::Identity());
    }
    if (anim) anim->Play("Run", 0, 0);
    co_await engine::WaitSeconds(appearDuration);
    // Looked up again after the wait, because the runner may be gone or dead by now.
    if (engine::Transform* runner = playerTransform.Get(); runner && playerAlive) {
        const Vec3 own = Xform().Position();
        Xform().SetPosition({own.x, own.y, runner->Position().z - followDistance});
    }
    appearRoutine = 0;
}
