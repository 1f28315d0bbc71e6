/*
 * Runs the runner's frame: input first, then timers and vertical speed, one move through the
 * character controller, and last what the landing, height and distance after that move bring.
 * Swipes and the messages bound in the constructor end in the same handlers, which change the
 * lane, vertical speed or slide state that the move then uses. While flying, a frame hands over to
 * UpdateFly after input and skips the rest. A paused time scale or a disabled controller stops the
 * frame before input, which is how a fall or a real death holds the runner until Revive enables
 * the controller again.
 */
#include "game/Parkour/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Quat.h"
#include "engine/physics/CharacterController.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/Parkour/HighScoreManager.h"
#include "game/Parkour/ItemSystem.h"
#include "game/Parkour/RevivePanel.h"
#include "game/Parkour/ShopManager.h"

using engine::GameTime;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float SWIPE_THRESHOLD = 30;
// TogglePause writes 0 or 1, and every test for a pause here compares against this bound instead
// of exact zero.
constexpr float PAUSED_TIME_SCALE = 0.1f;
constexpr float FALL_DEATH_Y = -10;
constexpr int TARGET_FRAME_RATE = 144;
}  // namespace

PlayerController::PlayerController() {
    Receive("OnJump", &PlayerController::OnJump);
    Receive("OnSlide", &PlayerController::OnSlide);
    Receive("OnLeft", &PlayerController::OnLeft);
    Receive("OnRight", &PlayerController::OnRight);
}

void PlayerController::OnCreated() {
    Local = this;
    GameTime::RequestFrameRate(TARGET_FRAME_RATE);
    cc = Get<engine::CharacterController>();
    // StartSlide shrinks the capsule and EndSlide restores these values, so they must be taken
    // before the first slide.
    if (cc) {
        originalCCHeight = cc->height;
        originalCCCenter = cc->center;
    }
    audioSource = Get<engine::AudioSource>();
    if (!audioSource) audioSource = Owner().Add<engine::AudioSource>();
}

void PlayerController::OnFirstFrame() {
    // ParkourCharacterLoader may already have set the animator of the model it put in, and that
    // one is kept.
    if (!anim) anim = Owner().GetInChildren<engine::Animator>();
    allRenderers.clear();
    for (engine::MeshRenderer* r : Owner().GetAllInChildren<engine::MeshRenderer>(true)) {
        allRenderers.emplace_back(r);
    }
    invincibleTimer = startInvincibleDuration;
    startZ = Xform().Position().z;
    currentForwardSpeed = baseForwardSpeed;
    displayHighScore = HighScoreManager::Get();
    if (ItemSystem::Instance) ItemSystem::Instance->ResetLives();
    if (RevivePanel::Instance) RevivePanel::Instance->ResetRevives();
    UpdateCoinUI();

    if (engine::GameObject* pauseButton = GetEngine().FindPath("Canvas/PauseButton")) {
        if (pauseButton->Get<engine::Button>()) WirePauseButton(*pauseButton);
    }
    if (pauseOverlay) {
        if (!pauseOverlay->Get<engine::Button>()) pauseOverlay->Add<engine::Button>();
        WirePauseButton(*pauseOverlay);
    }
    engine::Prefs::SetInt("FreeReviveUsed", 0);
    engine::Prefs::Save();
}

void PlayerController::WirePauseButton(engine::GameObject& buttonObject) {
    auto* button = buttonObject.Get<engine::Button>();
    // A listener left over from before would toggle a second time on the same click and cancel the
    // pause.
    button->onClick.RemoveAllListeners();
    engine::Ref<PlayerController> self = this;
    button->onClick.AddListener([self] {
        if (self) self->TogglePause();
    });
}

void PlayerController::OnFrame() {
    auto& input = GetEngine().Get<engine::InputSystem>();
    if (auto* keyboard = input.GetKeyboard(); keyboard && keyboard->WentDown(engine::Key::Escape)) {
        TogglePause();
    }
    if (GameTime::Scale() < PAUSED_TIME_SCALE || !cc || !cc->Enabled()) {
        ForgetPresses();  // a press that a pause interrupts must not end as a swipe later
        return;
    }

    HandleInput();
    const float dt = GameTime::Delta();
    if (isFlying) {
        UpdateFly(dt);
        return;
    }
    // Taken before the move, so that the slide check below can tell a landing in this frame from
    // ground already underfoot.
    const bool groundedBefore = cc->IsGrounded();

    if (invincibleTimer > 0) {
        invincibleTimer -= dt;
        UpdateGhostBlink(dt);
        // Layer bit 0 stays excluded from the controller's collisions until the timer runs out;
        // the else branch restores it and full opacity.
        cc->excludeLayers |= 1u;
    } else {
        cc->excludeLayers &= ~1u;
        if (!allRenderers.empty()) SetRenderersAlpha(1);
    }
    if (kickCooldownTimer > 0) kickCooldownTimer -= dt;
    UpdateSpeed(dt);

    // The sign of the gravity setting does not matter. With the defaults a normal fall gains 25
    // units per second each second, a fast fall 75.
    const float g = std::fabs(gravity);
    if (isFastFalling) {
        verticalVelocity -= g * fastFallMultiplier * dt;
    } else if (cc->IsGrounded() && verticalVelocity < 0) {
        verticalVelocity = -2;  // holds the capsule on the ground
    } else {
        verticalVelocity -= g * dt;
    }
    if (isSliding) {
        slideTimer -= dt;
        if (slideTimer <= 0) EndSlide();
    }

    const Vec3 pos = Xform().Position();
    const float newX = StepTowardsLane(pos.x, dt);
    // x is passed as the difference to the new lane position, while the other two axes are speeds
    // times dt.
    cc->Move({newX - pos.x, verticalVelocity * dt, currentForwardSpeed * dt});
    Xform().SetRotation(engine::Quat::Identity());

    if (cc->IsGrounded() && wasAirborne && !isFlying && anim) {
        anim->SetTrigger("Land");
        anim->SetTrigger("Grounded");
    }
    wasAirborne = !cc->IsGrounded();
    if (wantSlideOnLand && !groundedBefore && cc->IsGrounded()) {
        isFastFalling = false;
        wantSlideOnLand = false;
        StartSlide();
    }
    if (cc->IsGrounded() && wantSlideOnLand) isFastFalling = false;
    // The first ground contact after a flight grants five seconds of invincibility and restarts
    // the run animation, once per flight because the flag is cleared here.
    if (wasFlying && cc->IsGrounded()) {
        wasFlying = false;
        invincibleTimer = 5;
        if (anim) anim->Play("Run", 0, 0);
    }
    if (Xform().Position().y < FALL_DEATH_Y) {
        // With the controller off, later frames return at the top instead of falling further, and
        // the distance update below is skipped.
        cc->SetEnabled(false);
        Die();
    }
    if (cc && cc->Enabled()) UpdateDistance();
}

float PlayerController::StepTowardsLane(float x, float dt) const {
    // Lanes 0, 1 and 2 lie at x -3, 0 and 3 with the default width. From x 0 towards lane 2 with
    // dt 0.02, t is 0.3, so the steps reach 0.9, then 1.53. The clamp keeps a long frame from
    // overshooting, and the last hundredth snaps to the lane.
    const float targetX = laneWidth * static_cast<float>(currentLane - 1);
    const float t = std::clamp(dt * 15.0f, 0.0f, 1.0f);
    float newX = x + (targetX - x) * t;
    if (std::fabs(newX - targetX) < 0.01f) newX = targetX;
    return newX;
}

void PlayerController::OnDisabled() {
    ForgetPresses();
}

void PlayerController::ForgetPresses() {
    touchPressSeen = false;
    mousePressSeen = false;
}

void PlayerController::HandleInput() {
    auto& input = GetEngine().Get<engine::InputSystem>();
    if (auto* touchscreen = input.GetTouchscreen()) {
        const auto& touch = touchscreen->Primary();
        // The press is handled before the release, so a tap that begins and ends within one frame
        // still has its start point.
        if (touch.wentDown) {
            touchStart = touch.position;
            touchPressSeen = true;
        }
        if (touch.wentUp) {
            if (touchPressSeen) EvaluateSwipe(touchStart, touch.position);
            touchPressSeen = false;
        }
    }
    if (auto* mouse = input.GetMouse()) {
        if (mouse->WentDown(engine::MouseButton::Left)) {
            touchStart = mouse->Position();
            mousePressSeen = true;
        }
        if (mouse->WentUp(engine::MouseButton::Left)) {
            if (mousePressSeen) EvaluateSwipe(touchStart, mouse->Position());
            mousePressSeen = false;
        }
    }
}

void PlayerController::EvaluateSwipe(Vec2 start, Vec2 end) {
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    // The larger axis decides and must exceed 30: (50, 20) changes lane to the right, (10, -45)
    // slides, and (40, 40) does nothing because neither axis is larger.
    if (std::fabs(dx) > SWIPE_THRESHOLD && std::fabs(dx) > std::fabs(dy)) {
        SetLane(dx > 0 ? currentLane + 1 : currentLane - 1);
    } else if (std::fabs(dy) > std::fabs(dx) && std::fabs(dy) > SWIPE_THRESHOLD) {
        if (dy > 0) {
            OnJump();
        } else {
            OnSlide();
        }
    }
}

void PlayerController::SetLane(int lane) {
    // Key messages can arrive outside OnFrame, so its pause and controller checks are repeated
    // here.
    if (GameTime::Scale() < PAUSED_TIME_SCALE || !cc || !cc->Enabled() || !Enabled()) return;
    currentLane = std::clamp(lane, 0, 2);
}

void PlayerController::OnLeft() {
    SetLane(currentLane - 1);
}
void PlayerController::OnRight() {
    SetLane(currentLane + 1);
}

void PlayerController::OnJump() {
    if (isFlying) return;
    // A slide may turn into a jump without a ground check; ending it first gives the capsule its
    // full height back. Otherwise a jump needs ground.
    if (isSliding) {
        EndSlide();
    } else if (!cc || !cc->IsGrounded()) {
        return;
    }
    verticalVelocity = jumpForce;
    if (anim) {
        // A "Land" still pending here came while the model was running (nothing took it);
        // left set, it would end this jump's pose on its first frame.
        anim->ResetTrigger("Land");
        anim->SetTrigger("Jump");
    }
}

void PlayerController::OnSlide() {
    if (isFlying || isSliding) return;
    if (cc && cc->IsGrounded()) {
        StartSlide();
        return;
    }
    // In the air the slide is only requested: the runner drops at once, at -5 with the default
    // jump force even while still rising, and OnFrame starts the slide on landing.
    isFastFalling = true;
    wantSlideOnLand = true;
    verticalVelocity = -0.5f * jumpForce;
}

void PlayerController::StartSlide() {
    isSliding = true;
    slideTimer = slideDuration;
    if (cc) {
        cc->height = slideHeight;
        // Lowers the centre so that the capsule's bottom stays put: height 2 with centre y 1 has
        // its bottom at 0, and slide height 0.6 then needs centre y 0.3.
        cc->center = {cc->center.x, originalCCCenter.y - originalCCHeight / 2 + slideHeight / 2,
                      cc->center.z};
        cc->Move({0, 0, 0});
    }
    if (anim) anim->SetTrigger("Slide");
}

void PlayerController::EndSlide() {
    isSliding = false;
    if (cc) {
        cc->height = originalCCHeight;
        cc->center = originalCCCenter;
        cc->Move({0, 0, 0});
    }
}

void PlayerController::UpdateSpeed(float dt) {
    speedTimer += dt;
    // The ramp is quadratic, gentle at first: with the defaults, 150 seconds give p 0.5 and speed
    // 10 + 8 * 0.25 = 12, and 300 seconds give the full 18. Revive leaves the timer alone, so the
    // pace carries on.
    const float p = std::clamp(speedTimer / speedRampTime, 0.0f, 1.0f);
    currentForwardSpeed =
        baseForwardSpeed + (maxForwardSpeed - baseForwardSpeed) * std::min(p * p, 1.0f);
}

float PlayerController::RawDistance() const {
    return std::max(0.0f, Xform().Position().z - startZ);
}

int PlayerController::ComputeScore() const {
    return static_cast<int>(std::floor(RawDistance() * ShopManager::GetScoreMultiplier()));
}

int PlayerController::CurrentDistance() const {
    return ComputeScore();
}

void PlayerController::UpdateDistance() {
    const int score = ComputeScore();
    // Once the record is reached, the shown high score climbs along with the score.
    if (score >= displayHighScore) {
        displayHighScore = score;
        HighScoreManager::TrySet(score);
    }
    if (distanceText) {
        distanceText->SetText(std::to_string(score) + "米 / " + std::to_string(displayHighScore) +
                              "米");
    }
}

void PlayerController::UpdateCoinUI() {
    if (coinText) coinText->SetText(coinPrefix + std::to_string(coins));
}

void PlayerController::TogglePause() {
    // While dead the revive offer and its video own the time scale; a pause would unfreeze the
    // video or leave its overlay up over the revived run.
    if (dying) return;
    const bool paused = GameTime::Scale() < PAUSED_TIME_SCALE;
    GameTime::SetScale(paused ? 1.0f : 0.0f);
    if (pauseOverlay) pauseOverlay->SetActive(!paused);
}

const char* PlayerController::StateName() const {
    // The order matters: death is reported even while time is frozen, and flying or sliding before
    // the plain ground check.
    if (dying) return "dead";
    if (GameTime::Scale() < PAUSED_TIME_SCALE) return "paused";
    if (isFlying) return "flying";
    if (isSliding) return "sliding";
    if (cc && !cc->IsGrounded()) return "airborne";
    return "running";
}
