/// The runner: reads input, moves once a frame through its character controller on three
/// lanes, jumps, slides, fast-falls, flies, counts distance and score, picks things up, dies
/// and revives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class CharacterController;
class GameObject;
class Label;
class MeshRenderer;
}  // namespace engine
class FenraController;

class PlayerController : public engine::Component {
public:
    PlayerController();

    /// The live runner; written when a runner is created, never cleared.
    static inline engine::Ref<PlayerController> Local;

    // 移动
    float laneWidth = 3;
    int currentLane = 1;
    float currentForwardSpeed = 0;
    // 速度系统
    float baseForwardSpeed = 10;
    float maxForwardSpeed = 18;
    float speedRampTime = 300;
    // 跳跃
    float jumpForce = 10;
    float gravity = 25;
    float fastFallMultiplier = 3;
    // 滑铲
    float slideDuration = 0.6f;
    float slideHeight = 0.6f;
    // 无敌 / 幽灵
    float startInvincibleDuration = 1.5f;
    // 飞行
    engine::Ref<engine::GameObject> tamselObject;
    float flyHeight = 3;
    float flyRiseTime = 0.8f;
    float flyDuration = 6;
    std::shared_ptr<engine::AudioClip> flySound;
    // UI
    engine::Ref<engine::Label> distanceText;
    engine::Ref<engine::Label> coinText;
    std::string coinPrefix = "石头: ";
    std::vector<std::shared_ptr<engine::AudioClip>> coinSounds;
    // 动画
    engine::Ref<engine::Animator> anim;
    // 金币
    int coins = 0;
    // 道具
    float kickCooldown = 3;
    // 暂停
    engine::Ref<engine::GameObject> pauseOverlay;
    // Orsela
    engine::Ref<FenraController> fenra;

    float CurrentForwardSpeed() const { return currentForwardSpeed; }
    /// The score as the HUD shows it, without side effects.
    int CurrentDistance() const;
    /// Units run since the first frame, never negative.
    float RawDistance() const;
    bool IsInvincible() const { return invincibleTimer > 0 || isFlying; }
    /// From a deadly hit or fall until the revive: the death overlay or revive panel (and its
    /// video) has the screen.
    bool IsDead() const { return dying; }
    /// "running", "sliding", "airborne", "flying", "paused" or "dead", for reports and logs.
    const char* StateName() const;

    /// Adds picked-up coins, rewrites the label and plays one coin sound.
    void AddCoin(int amount);
    /// A deadly hit or a fall: ends the run (once per life).
    void Die();
    /// Back on the track in the middle lane, invincible for a while.
    void Revive();

    void OnControllerHit(const engine::ControllerHit& hit) override;
    void OnTriggerEntered(engine::BoxCollider& other) override;

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDisabled() override;

private:
    friend struct PlayerControllerProbe;

    // movement, input and score
    void HandleInput();
    void ForgetPresses();
    void EvaluateSwipe(engine::Vec2 start, engine::Vec2 end);
    void SetLane(int lane);
    void OnJump();
    void OnSlide();
    void OnLeft();
    void OnRight();
    void StartSlide();
    void EndSlide();
    void UpdateSpeed(float dt);
    void UpdateDistance();
    int ComputeScore() const;
    void UpdateCoinUI();
    void TogglePause();
    void WirePauseButton(engine::GameObject& buttonObject);
    float StepTowardsLane(float x, float dt) const;
    // hits, pick-ups, kick and invincibility
    void DoHit(const engine::ControllerHit& hit);
    void KickObstaclesAhead();
    // A manual kick: nothing sends it yet, but scene data (an animation event) may.
    void OnKick();
    void UpdateGhostBlink(float dt);
    void SetRenderersAlpha(float a);
    // flight
    void StartFly();
    void UpdateFly(float dt);
    void EndFly();
    // death
    void RealDie();
    // What the revive panel calls back when its revive is done.
    void ReviveCallback();

    float speedTimer = 0;
    float verticalVelocity = 0;
    bool wasAirborne = false;
    float slideTimer = 0;
    bool isSliding = false;
    bool isFastFalling = false;
    bool wantSlideOnLand = false;
    float originalCCHeight = 2;
    engine::Vec3 originalCCCenter;
    float invincibleTimer = 0;
    float ghostBlinkTimer = 0;
    bool ghostVisible = true;
    float flyTimer = 0;
    float flyRiseTimer = 0;
    float tamselYAngle = 0;
    float flyCoinInterval = 0;
    bool isFlying = false;
    bool wasFlying = false;
    float flyStartY = 0;
    float startZ = 0;
    int displayHighScore = 0;
    float kickCooldownTimer = 0;  // set by OnKick; nothing reads it yet
    bool hasKick = false;
    engine::Ref<engine::CharacterController> cc;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::Ref<engine::MeshRenderer>> allRenderers;
    engine::Ref<engine::GameObject> lastHitObstacle;
    engine::Vec2 touchStart;
    // A release only counts as a swipe when this runner saw its press.
    bool touchPressSeen = false;
    bool mousePressSeen = false;
    // Die acts once per life; a revive re-arms it.
    bool dying = false;
    // Coins already turned into stones by an earlier real death of this run.
    int bankedCoins = 0;
};
