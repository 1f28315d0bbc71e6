/*
 * Picks the live shot in each late step and writes its pose to the main camera, mixed with the
 * pose the change started from while a blend runs. Virtual cameras enter and leave the shared list
 * through Register and Unregister, and OnStep chooses from that list. The list holds plain
 * pointers, so a camera must unregister before it is destroyed.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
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
    const bool switched = next != live.Get();
    if (switched) {
        // A new scene's first shot cuts: nothing shown before it is worth blending from.
        const bool first = !live || lastMain.Get() != main;
        live = next;
        lastMain = main;
        // The blend starts from wherever the main camera shows now, shake left out.
        fromPosition = main->Xform().Position() - lastOffset;
        fromRotation = main->Xform().Rotation();
        fromFov = main->fieldOfView;
        blend = first ? CameraBlend{CameraBlend::Style::Cut, 0} : defaultBlend;
        blendElapsed = 0;
    }
    // Must run before the pose is read below; a shot that has just become live skips its damping.
    next->UpdatePose(dt, switched);
    Vec3 position = next->PosePosition();
    Quat rotation = next->PoseRotation();
    float fov = next->fieldOfView;
    if (IsBlending()) {
        blendElapsed += dt;
        // Time is added first, so the first frame already moves: a 2 s ease with dt 0.5 gives t =
        // 0.25 and a share of 0.15625.
        const float t = blend.Progress(blendElapsed);
        position = Lerp(fromPosition, position, t);
        rotation = Quat::Slerp(fromRotation, rotation, t);
        fov = fromFov + (fov - fromFov) * t;
    }
    main->Xform().SetPosition(position + positionOffset);
    lastOffset = positionOffset;
    main->Xform().SetRotation(rotation);
    main->fieldOfView = fov;
}

}  // namespace engine
