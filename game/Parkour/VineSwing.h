/// Swings a vine across the lanes about its run-direction axis and bobs it up and down.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

class VineSwing : public engine::Component {
public:
    /// Radians of swing phase per second.
    float speed = 3;
    /// Swing amplitude in degrees.
    float angle = 30;
    /// Added to the sine's argument as it is (a random phase).
    float baseAngle = 0;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    friend struct VineSwingProbe;
    engine::Vec3 startPos;
    engine::Quat startRot;
    float elapsed = 0;
};
