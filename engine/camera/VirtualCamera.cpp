#include "engine/camera/VirtualCamera.h"

#include "engine/camera/CameraBrain.h"

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
long long enableCounter = 0;
}

void VirtualCamera::OnEnabled() {
    enabledOrder = ++enableCounter;
    placed = false;
    GetEngine().Get<CameraBrain>().Register(*this);
}

void VirtualCamera::OnDisabled() {
    GetEngine().Get<CameraBrain>().Unregister(*this);
}

void VirtualCamera::UpdatePose(float dt) {
    Vec3 target = Xform().Position();
    if (follow) target = follow->transform.Position() + followOffset;
    if (!placed || dt <= 0) {
        if (!placed) posePosition = target;
        placed = true;
    } else {
        for (int axis = 0; axis < 3; ++axis) {
            float smooth = followDamping[axis];
            posePosition[axis] = smooth > 0 ? DampCritically(posePosition[axis], target[axis],
                                                             velocity[axis], smooth, dt)
                                            : target[axis];
        }
    }
    poseRotation = Xform().Rotation();
    if (lookAt) {
        Vec3 dir = lookAt->transform.Position() + lookAtOffset - posePosition;
        if (dir.SqrLength() > 1e-8f) poseRotation = Quat::LookRotation(dir);
    }
    Xform().SetPosition(posePosition);
    Xform().SetRotation(poseRotation);
}

}  // namespace engine
