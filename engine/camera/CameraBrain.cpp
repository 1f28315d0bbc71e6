#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace engine {

void CameraBrain::Register(VirtualCamera& camera) {
    if (std::find(cameras.begin(), cameras.end(), &camera) == cameras.end()) {
        cameras.push_back(&camera);
    }
}

void CameraBrain::Unregister(VirtualCamera& camera) {
    std::erase(cameras, &camera);
}

VirtualCamera* CameraBrain::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : cameras) {
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->EnabledOrder() > best->EnabledOrder())) {
            best = v;
        }
    }
    return best;
}

void CameraBrain::OnStep(FrameStep step) {
    if (step != FrameStep::Late) return;
    Camera* main = Camera::Main(engine);
    VirtualCamera* next = LiveCamera();
    if (!main || !next) return;
    const float dt = static_cast<float>(engine.time.delta);
    if (next != live.Get()) {
        // The blend starts from wherever the main camera is now.
        bool first = live.IsEmpty();
        live = next;
        fromPosition = main->Xform().Position();
        fromRotation = main->Xform().Rotation();
        fromFov = main->fieldOfView;
        blendTime = first ? 0 : defaultBlendTime;
        blendElapsed = 0;
    }
    next->UpdatePose(dt);
    Vec3 position = next->PosePosition();
    Quat rotation = next->PoseRotation();
    float fov = next->fieldOfView;
    if (blendElapsed < blendTime) {
        blendElapsed += dt;
        float t = blendTime > 0 ? Clamp01(blendElapsed / blendTime) : 1.0f;
        t = t * t * (3 - 2 * t);  // ease in-out
        position = Lerp(fromPosition, position, t);
        rotation = Quat::Slerp(fromRotation, rotation, t);
        fov = fromFov + (fov - fromFov) * t;
    }
    main->Xform().SetPosition(position);
    main->Xform().SetRotation(rotation);
    main->fieldOfView = fov;
}

}  // namespace engine
