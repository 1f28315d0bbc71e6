/// Shows the live virtual camera through the main camera, easing between shots when the live
/// one changes. Runs after the late-frame callbacks.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

class VirtualCamera;

class CameraBrain : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::CameraRig;

    explicit CameraBrain(Engine& engine) : Service(engine) {}

    /// Seconds of the ease in-out blend between two shots.
    float defaultBlendTime = 2;

    /// The enabled virtual camera of highest priority on an active object, or nullptr.
    VirtualCamera* LiveCamera() const;
    /// Called by virtual cameras as they are enabled and disabled.
    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    bool IsBlending() const { return blendElapsed < blendTime; }
    void OnStep(FrameStep step) override;

private:
    std::vector<VirtualCamera*> cameras;  // enabled ones on active objects
    Ref<VirtualCamera> live;
    Vec3 fromPosition;
    Quat fromRotation;
    float fromFov = 60;
    float blendTime = 0;
    float blendElapsed = 0;
};

}  // namespace engine
