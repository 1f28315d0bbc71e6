// Hits, pick-ups, the kick and invincibility of the runner.
#include <algorithm>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/PlayerController.h"

using engine::Vec3;

namespace {
constexpr float GHOST_BLINK_INTERVAL = 0.12f;
constexpr float KICK_INVINCIBILITY = 1;
constexpr std::uint32_t DEFAULT_LAYER_MASK = 1u;
}  // namespace

// Decides whether touching an obstacle is harmless or a real hit. Flight and invincibility rule it
// out first, then landing on top, then the barrier that matches the runner's pose. What remains
// goes to DoHit.
void PlayerController::OnControllerHit(const engine::ControllerHit& hit) {
    if (!hit.object || !hit.object->HasTag("Obstacle") || isFlying || invincibleTimer > 0) return;
    // Height of the capsule's underside. With position 2, centre 0, height 2 and skin 0.08 it is
    // 1.08. An obstacle top at 1.1 then counts as ground, since 1.08 >= 1.0, but a top at 1.5 does
    // not. A rising runner never counts as landing.
    const float feet = Xform().Position().y + cc->center.y - cc->height / 2 + cc->skinWidth;
    if (verticalVelocity <= 0 && feet >= hit.bounds.max.y - 0.1f) {
        verticalVelocity = 0;  // standing on top
        return;
    }
    const std::string& name = hit.object->Name();
    // Names are matched by substring, so a prefix or suffix on the object's name does no harm. A
    // high barrier is passed by sliding, a low one by being off the ground.
    if (name.find("HighBarrier") != std::string::npos && isSliding) return;
    if (name.find("LowBarrier") != std::string::npos && !cc->IsGrounded()) return;
    DoHit(hit);
}

// A held kick is spent in place of a life: it clears the obstacles ahead and gives a short
// invincibility, so contacts right after it do not kill.
void PlayerController::DoHit(const engine::ControllerHit& hit) {
    if (hasKick) {
        hasKick = false;
        if (anim) anim->SetTrigger("Kick");
        KickObstaclesAhead();
        invincibleTimer = KICK_INVINCIBILITY;
        return;
    }
    // Remembered so that Revive can hand this obstacle back to the level generator and not leave
    // the runner facing it again.
    lastHitObstacle = hit.collider ? hit.object : nullptr;
    // Die returns early when the revive panel takes over, without touching the controller, so it
    // must be off before that call. Revive turns it on again.
    cc->SetEnabled(false);
    Die();
}

void PlayerController::KickObstaclesAhead() {
    const float z = Xform().Position().z;
    auto& physics = GetEngine().Get<engine::PhysicsWorld>();
    const std::vector<engine::BoxCollider*> found =
        physics.OverlapBox({0, 1, z + 3}, {1.5f * laneWidth, 1.5f, 2.5f}, DEFAULT_LAYER_MASK);
    for (engine::BoxCollider* collider : found) {
        engine::GameObject& obstacle = collider->Owner();
        if (!obstacle.HasTag("Obstacle")) continue;
        // Read before detaching and shrinking, as both can change the local scale. The completion
        // below puts this value back.
        const Vec3 scaleBefore = obstacle.transform.LocalScale();
        // Switched off at once, so the runner does not collide with an obstacle that is still
        // flying away.
        collider->SetEnabled(false);
        obstacle.transform.SetParent(nullptr, true);

        const float a = static_cast<float>(engine::Rng::Int(180, 720));
        const float b = static_cast<float>(engine::Rng::Int(-360, 360));
        engine::Tweens::Rotate(obstacle.transform, {a, b, 0}, 0.8f, engine::RotateMode::FullTurn)
            .SetEase(engine::Ease::OutQuad);
        engine::Tweens::MoveY(obstacle.transform,
                              obstacle.transform.Position().y + engine::Rng::Float(3, 6), 0.6f)
            .SetEase(engine::Ease::OutQuad);
        // The tween outlives this call, so it holds references that can be tested, not raw
        // pointers to objects that may be gone by then.
        engine::Ref<engine::GameObject> kicked = &obstacle;
        engine::Ref<engine::BoxCollider> kickedCollider = collider;
        // The shrink ends at 0.3 + 0.5 = 0.8 s, level with the turn and after the 0.6 s rise, so
        // the obstacle is released once its motions are over.
        engine::Tweens::Scale(obstacle.transform, {0, 0, 0}, 0.5f)
            .SetDelay(0.3f)
            .SetEase(engine::Ease::InBack)
            // Giving the copy back to its pool kills this tween, so a copy that went back
            // and out again meanwhile never sees this completion.
            .OnComplete([kicked, kickedCollider, scaleBefore] {
                if (!kicked || !LevelGenerator::Instance) return;
                // Collider and scale are restored before the release. Otherwise the obstacle would
                // go back with no collision and a scale of zero.
                if (kickedCollider) kickedCollider->SetEnabled(true);
                kicked->transform.SetLocalScale(scaleBefore);
                LevelGenerator::Instance->Release(kicked.Get());
            });
    }
}

// The kick used on demand. Unlike the one in DoHit it starts the cooldown timer and gives no
// invincibility. In flight the call does nothing and the kick is kept.
void PlayerController::OnKick() {
    if (!hasKick || isFlying) return;
    hasKick = false;
    if (anim) anim->SetTrigger("Kick");
    KickObstaclesAhead();
    kickCooldownTimer = kickCooldown;
}

// Applies a pick-up and then releases it. A coin must still be active, so one already released is
// not counted again. A flight block touched in flight reaches the last branch and stays in the
// level. A second kick block is used up without adding a second kick.
void PlayerController::OnTriggerEntered(engine::BoxCollider& other) {
    engine::GameObject& picked = other.Owner();
    if (picked.HasTag("Stone") && picked.ActiveInHierarchy()) {
        AddCoin(1);
    } else if (picked.HasTag("TamselBlock") && !isFlying) {
        StartFly();
    } else if (picked.HasTag("KickBlock")) {
        hasKick = true;
    } else {
        return;
    }
    if (LevelGenerator::Instance) LevelGenerator::Instance->Release(&picked);
}

void PlayerController::AddCoin(int amount) {
    coins += amount;
    UpdateCoinUI();
    if (coinSounds.empty()) return;
    // The check above keeps this range from being empty. With three clips the bounds are 0 and 3,
    // and the index must stay below 3.
    const auto& clip = coinSounds[engine::Rng::Int(0, static_cast<int>(coinSounds.size()))];
    // A coin counts without a camera or a clip; only the sound needs them.
    const engine::Camera* camera = engine::Camera::Main(GetEngine());
    if (!clip || !camera) return;
    GetEngine().Get<engine::AudioSystem>().PlayAtPoint(clip, camera->Xform().Position());
}

// Swaps between two alphas every 0.12 s, so a full blink takes 0.24 s. The alpha is written on
// each call, not only on a swap.
void PlayerController::UpdateGhostBlink(float dt) {
    ghostBlinkTimer -= dt;
    if (ghostBlinkTimer <= 0) {
        ghostBlinkTimer = GHOST_BLINK_INTERVAL;
        ghostVisible = !ghostVisible;
    }
    SetRenderersAlpha(ghostVisible ? 0.25f : 0.8f);
}

void PlayerController::SetRenderersAlpha(float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    for (auto& renderer : allRenderers) {
        if (!renderer) continue;  // the swapped-out model's renderers are gone
        for (const auto& material : renderer->Materials()) {
            if (!material) continue;
            // The first property the material has is used, with _BaseColor preferred. A material
            // with neither is left alone, and only alpha changes in the others.
            const char* property = material->HasColor("_BaseColor") ? "_BaseColor"
                                   : material->HasColor("_Color")   ? "_Color"
                                                                    : nullptr;
            if (!property) continue;
            engine::Color c = material->GetColor(property);
            c.a = a;
            material->SetColor(property, c);
        }
    }
}
