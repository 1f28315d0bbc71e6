/// The body of a virtual camera: keeps it at a fixed world offset from the camera's tracking
/// target, optionally lagging behind per axis. Without one a camera stays where it is put.
#pragma once

#include <limits>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class CameraFollow : public Component {
public:
    /// World offset from the tracking target.
    Vec3 followOffset{0, 4, -7};
    /// Seconds to close most of a gap to the follow position, per axis; 0 is rigid.
    Vec3 damping{0, 0, 0};
    /// Lowest world y the camera goes down to: a target that drops away below it is watched
    /// from there (a look-at keeps turning the shot after it) instead of followed.
    float minHeight = -std::numeric_limits<float>::infinity();

    /// Where the camera goes this frame from `current` towards `target` + offset, advancing the
    /// damping by dt seconds; `snap` jumps straight there (a camera just made live).
    Vec3 Step(Vec3 current, Vec3 target, float dt, bool snap);

private:
    Vec3 velocity;
};

}  // namespace engine
