/// Alternates straight stretches with curve windows and answers the sideways offset of the
/// track at a z inside the active window.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"

namespace engine {
class GameObject;
}

class CurveTrack : public engine::Component {
public:
    static inline engine::Ref<CurveTrack> Instance;

    // 曲线参数
    float curveSegmentLength = 80;
    float normalSegmentMin = 200;
    float normalSegmentMax = 400;
    float curveIntensity = 2;
    // 曲率
    engine::Curve bendCurve = engine::Curve::EaseInOut(0, 0, 1, 1);

    /// Sideways offset at z; 0 outside the active window (both ends count as inside).
    float GetCurveOffset(float z) const;
    /// Heading in degrees at z, clamped to +-25; 0 outside the active window.
    float GetCurveAngle(float z) const;
    /// x of `lane` (0..2) at z, with the generator's lane width (1 without a generator).
    float GetLaneX(int lane, float z) const;

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    friend struct CurveTrackProbe;
    bool InWindow(float z) const;

    engine::Ref<engine::GameObject> player;
    float nextCurveStart = 0;
    float currentCurveEnd = 0;
    bool inCurve = false;
    int curveDirection = 1;
};
