/*
 * Places the stone from the share of the flight time that has passed, measured from the start Init
 * recorded, so the path does not depend on the frame rate.
 */
#include "game/Parkour/BossStoneMover.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {
constexpr float ARC_HEIGHT = 3.5f;
constexpr float MIN_FLIGHT_TIME = 0.3f;
}  // namespace

void BossStoneMover::Init(float tx, float tz, float spd) {
    targetX = tx;
    targetZ = tz;
    speed = spd;
    const engine::Vec3 p = Xform().Position();
    startX = p.x;
    startY = p.y;
    startZ = p.z;
    elapsed = 0;
}

void BossStoneMover::OnFrame() {
    elapsed += engine::GameTime::Delta();
    const float dx = targetX - startX, dz = targetZ - startZ;
    const float distance = std::sqrt(dx * dx + dz * dz);
    // 24 units at speed 12 take 2 seconds; after 1 second t is 0.5 and the stone is at its peak,
    // 3.5 above the start. The minimum keeps short throws visible and covers a speed of zero.
    const float flightTime =
        speed > 0 ? std::max(distance / speed, MIN_FLIGHT_TIME) : MIN_FLIGHT_TIME;
    const float t = elapsed / flightTime;
    if (t > 1) {
        // Arrived: the stone has done its part and leaves the scene.
        GetEngine().Destroy(&Owner());
        return;
    }
    Xform().SetPosition({startX + dx * t,
                         startY + ARC_HEIGHT * std::sin(std::numbers::pi_v<float> * t),
                         startZ + dz * t});
}
