/*
 * Computes each frame's pose from the stored start pose and the total elapsed time, not from the
 * previous frame, so rounding errors don't pile up in the transform.
 */
#include "game/Parkour/VineSwing.h"

#include <cmath>

#include "engine/core/Time.h"

void VineSwing::OnFirstFrame() {
    startPos = Xform().Position();
    startRot = Xform().Rotation();
}

void VineSwing::OnFrame() {
    elapsed += engine::GameTime::Delta();
    const float theta = angle * std::sin(elapsed * speed + baseAngle);
    Xform().SetRotation(startRot * engine::Quat::Euler(0, 0, theta));
    Xform().SetPosition(
        {startPos.x, startPos.y + 0.15f * std::sin(0.7f * elapsed * speed), startPos.z});
}
