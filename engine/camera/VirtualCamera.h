/// A camera shot the camera brain can show: a priority, a lens, a tracking target that a
/// follow component on the same object (CameraFollow) keeps a fixed offset from, and
/// optionally a target to look at.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

class VirtualCamera : public Component {
public:
    /// The enabled camera of highest priority is live; the latest enabled wins a tie.
    int priority = 10;
    /// Vertical lens angle in degrees.
    float fieldOfView = 60;
    /// What the follow component keeps its offset from.
    Ref<Transform> trackingTarget;
    /// When set, the shot turns to face this point (plus lookAtOffset) every frame; when not,
    /// it keeps its object's rotation.
    Ref<Transform> lookAt;
    Vec3 lookAtOffset{0, 1, 0};

    /// Moves the shot's object to where the shot wants to be now, advancing any follow damping
    /// by dt; `snap` skips the damping (a shot that has just become live).
    void UpdatePose(float dt, bool snap);
    Vec3 PosePosition() const { return Xform().Position(); }
    Quat PoseRotation() const { return Xform().Rotation(); }
    long long EnabledOrder() const { return enabledOrder; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    long long enabledOrder = 0;
};

}  // namespace engine
