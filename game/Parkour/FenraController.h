/// The companion "Orsela": runs a fixed distance behind the runner at its height, drifting
/// sideways after lane changes with a smooth lag; at the runner's real death it steps in
/// front of it, turns and kicks, and after a revive it follows again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {
class Animator;
}

class FenraController : public engine::Component {
public:
    // 目标
    engine::Ref<engine::Transform> playerTransform;
    // 跟随参数
    float followDistance = 8;
    /// Seconds of the sideways smoothing.
    float xSmoothTime = 0.15f;
    // 动画
    engine::Ref<engine::Animator> anim;
    // 撞后出现
    /// Seconds of scaled time a brief appearance after a hit lasts.
    float appearDuration = 2;

    /// The runner's real death: stop following, step in front of it, face it and kick. Acts
    /// once per life.
    void OnPlayerDeath();
    /// Follow again (the runner's revive places the companion itself).
    void ResetAlive();
    /// Shows the companion just behind the runner for appearDuration, then back at the follow
    /// distance. Nothing in code calls it; scene data may.
    void OnPlayerHit();

    bool PlayerAlive() const { return playerAlive; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    engine::Routine AppearBriefly();

    float velocityX = 0;
    bool playerAlive = true;
    engine::RoutineHandle appearRoutine = 0;
};
