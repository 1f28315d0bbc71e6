/// Shows the live virtual camera through the main camera, blending between shots when the
/// live one changes. Writes the main camera's pose after the late-frame callbacks.
#pragma once

#include <vector>

#include "engine/camera/CameraBlend.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

class Camera;
class VirtualCamera;

class CameraBrain : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::CameraRig;

    explicit CameraBrain(Engine& engine) : Service(engine) {}

    /// The blend used whenever the live shot changes (the very first shot cuts).
    CameraBlend defaultBlend{CameraBlend::Style::EaseInOut, 2};
    /// A world offset added to every pose written, for shakes; zero at rest.
    Vec3 positionOffset;

    /// The enabled virtual camera of highest priority on an active object, or nullptr.
    VirtualCamera* LiveCamera() const;
    /// Every enabled virtual camera on an active object, in no particular order; valid
    /// until a camera is enabled, disabled or destroyed.
    const std::vector<VirtualCamera*>& ActiveCameras() const { return cameras; }
    /// Whether the brain has a live shot to show, so that it owns the main camera's pose.
    bool IsDriving() const { return LiveCamera() != nullptr; }
    bool IsBlending() const { return blendElapsed < blend.time && !blend.Cuts(); }
    /// Called by virtual cameras as they are enabled and disabled.
    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    void OnStep(FrameStep step) override;

private:
    std::vector<VirtualCamera*> cameras;  // enabled ones on active objects
    Ref<VirtualCamera> live;
    Ref<Camera> lastMain;
    CameraBlend blend{CameraBlend::Style::Cut, 0};
    Vec3 fromPosition;
    Quat fromRotation;
    float fromFov = 60;
    float blendElapsed = 0;
    Vec3 lastOffset;  // what the last write added, so a blend starts from the shot itself
};

}  // namespace engine
