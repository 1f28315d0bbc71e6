/// One animated property of one child transform: a curve per axis over the state's seconds.
#pragma once

#include <string>

#include "engine/math/Curve.h"

namespace engine {

struct PoseTrack {
    enum class Property { LocalPosition, LocalEuler, LocalScale };

    /// Child path below the animator's object ("Body/ArmL"); empty drives the object itself.
    std::string path;
    Property property = Property::LocalPosition;
    /// Per-axis curves over the state's seconds (degrees for LocalEuler). A curve without keys
    /// leaves that axis as it is, so a track can drive a single axis.
    Curve x, y, z;
};

}  // namespace engine
