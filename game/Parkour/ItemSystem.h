/// A shield of spare lives for the run: each absorbs one hit, marked by a short camera shake
/// and a smoke puff where the hit landed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"

namespace engine {
class GameObject;
}

class ItemSystem : public engine::Component {
public:
    /// The live lives system, set when one is created (a later one replaces it).
    static inline engine::Ref<ItemSystem> Instance;

    // 容错护盾
    int maxLives = 0;
    // 屏幕震动
    /// Seconds of unscaled time.
    float shakeDuration = 0.15f;
    /// Largest camera offset, at the start of a shake.
    float shakeIntensity = 0.15f;
    // 烟雾粒子
    engine::Ref<engine::GameObject> smokePrefab;
    float smokeScale = 0.4f;

    void ResetLives() { currentLives = maxLives; }
    int CurrentLives() const { return currentLives; }
    /// Spends a spare life when one is left: shakes the camera and, with a hit point, puffs
    /// smoke there. False, changing nothing, when none is left. `hitPoint` may be null.
    bool TryAbsorbHit(engine::Transform* hitPoint);
    bool IsShaking() const { return shakeRoutine != 0; }

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    engine::Routine Shake();
    void SpawnSmoke(const engine::Transform& hitPoint);
    /// Shows the camera displaced by `offset` from its rest pose.
    void ApplyShake(engine::Vec3 offset);

    int currentLives = 0;
    engine::Ref<engine::Transform> mainCam;
    engine::RoutineHandle shakeRoutine = 0;
    engine::Vec3 restPosition;  // the camera's local position when the running shake began
};
