/// A camera shot the camera brain can show: a priority, a lens, and optionally a target to
/// follow at a fixed offset and a target to look at.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

class VirtualCamera : public Component {
public:
    /// The enabled camera of highest priority is live; the latest enabled wins a tie.
    int priority = 10;
    /// Vertical lens angle in degrees.
    float fieldOfView = 60;
    Ref<GameObject> follow;
    /// World offset from the follow target.
    Vec3 followOffset{0, 4, -7};
    /// Seconds to close most of a gap to the follow position, per axis; 0 is rigid.
    Vec3 followDamping{0, 0, 0};
    Ref<GameObject> lookAt;
    Vec3 lookAtOffset{0, 1, 0};

    /// Position and rotation this shot wants now (advancing its damping by dt).
    void UpdatePose(float dt);
    Vec3 PosePosition() const { return posePosition; }
    Quat PoseRotation() const { return poseRotation; }
    long long EnabledOrder() const { return enabledOrder; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Vec3 posePosition;
    Quat poseRotation;
    Vec3 velocity;
    bool placed = false;
    long long enabledOrder = 0;
};

}  // namespace engine
