#include "game/Parkour/ItemSystem.h"

#include "engine/camera/CameraBrain.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

using engine::Vec3;

namespace {
const Vec3 SMOKE_LIFT{0, 0.5f, 0};
constexpr float SMOKE_START_SIZE = 0.5f;
constexpr float SMOKE_LIFETIME = 0.6f;
constexpr float SMOKE_REMOVE_AFTER = 1.2f;
}  // namespace

void ItemSystem::OnCreated() {
    Instance = this;
}

void ItemSystem::OnFirstFrame() {
    currentLives = maxLives;
    engine::Camera* camera = engine::Camera::Main(GetEngine());
    mainCam = camera ? &camera->Xform() : nullptr;
}

bool ItemSystem::TryAbsorbHit(engine::Transform* hitPoint) {
    if (currentLives <= 0) return false;
    --currentLives;
    if (mainCam) {
        // A shake already running would hand its displaced pose to the new one as the rest
        // pose; end it at rest first so the camera never drifts.
        if (shakeRoutine) {
            StopRoutine(shakeRoutine);
            ApplyShake({});
        }
        shakeRoutine = StartRoutine(Shake());
    }
    if (smokePrefab && hitPoint) SpawnSmoke(*hitPoint);
    return true;
}

void ItemSystem::SpawnSmoke(const engine::Transform& hitPoint) {
    engine::Engine& e = GetEngine();
    engine::GameObject* smoke =
        e.Instantiate(*smokePrefab, hitPoint.Position() + SMOKE_LIFT, engine::Quat::Identity());
    smoke->transform.SetLocalScale({smokeScale, smokeScale, smokeScale});
    if (auto* particles = smoke->Get<engine::ParticleSystem>()) {
        particles->startSize = SMOKE_START_SIZE;
        particles->startLifetime = SMOKE_LIFETIME;
        particles->Play();
    }
    e.Destroy(smoke, SMOKE_REMOVE_AFTER);
}

engine::Routine ItemSystem::Shake() {
    restPosition = mainCam->LocalPosition();
    for (float t = 0; t < shakeDuration;) {
        ApplyShake(engine::Rng::InsideUnitSphere() * shakeIntensity * (1 - t / shakeDuration));
        t += engine::GameTime::RealDelta();
        co_await engine::NextFrame();
    }
    ApplyShake({});
    shakeRoutine = 0;
}

void ItemSystem::ApplyShake(Vec3 offset) {
    // While the camera rig places the main camera every frame it would overwrite a moved
    // camera before the frame is drawn, so the rig adds the offset after its own write.
    auto* rig = GetEngine().Find<engine::CameraBrain>();
    if (rig && rig->IsDriving()) {
        rig->positionOffset = offset;
    } else if (engine::Transform* cam = mainCam.Get()) {
        cam->SetLocalPosition(restPosition + offset);
    }
}

void ItemSystem::OnDestroyed() {
    if (shakeRoutine) {
        ApplyShake({});
        shakeRoutine = 0;
    }
}
