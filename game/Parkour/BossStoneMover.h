/// Flies one thrown boss stone in an arc back over the track and removes it on arrival.
#pragma once

#include "engine/core/Component.h"

class BossStoneMover : public engine::Component {
public:
    /// Sets the target and horizontal speed and starts the flight from the present position.
    void Init(float tx, float tz, float spd);

protected:
    void OnFrame() override;

private:
    friend struct BossStoneMoverProbe;
    float targetX = 0;
    float targetZ = 0;
    float speed = 1;
    float startY = 0;
    float startX = 0;
    float startZ = 0;
    float elapsed = 0;
};
