/*
 * Lists a shot with the brain while it is enabled, and moves its object when asked. UpdatePose
 * sets the position before the rotation, since the aim is measured from the new position.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraFollow.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
long long enableCounter = 0;
}

void VirtualCamera::OnEnabled() {
    enabledOrder = ++enableCounter;
    GetEngine().Get<CameraBrain>().Register(*this);
}

void VirtualCamera::OnDisabled() {
    GetEngine().Get<CameraBrain>().Unregister(*this);
}

void VirtualCamera::UpdatePose(float dt, bool snap) {
    Transform& self = Xform();
    if (CameraFollow* body = Get<CameraFollow>()) {
        if (Transform* target = trackingTarget.Get()) {
            self.SetPosition(body->Step(self.Position(), target->Position(), dt, snap));
        }
    }
    if (Transform* aim = lookAt.Get()) {
        const Vec3 dir = aim->Position() + lookAtOffset - self.Position();
        // Closer than 0.0001 units there is no usable direction, so the rotation stays as it was.
        if (dir.SqrLength() > 1e-8f) self.SetRotation(Quat::LookRotation(dir));
    }
}

}  // namespace engine
