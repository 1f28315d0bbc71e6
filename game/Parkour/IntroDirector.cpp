/*
 * Runs the opening in three stages: the first frame gathers references, sets up both cameras and
 * holds the runner still; DelayedStart repeats the hold two frames later on whatever runner is
 * then present; IntroSequence plays the timed cues. Each stage starts the next, and the last
 * destroys this component. The shot is chosen through camera priorities, where the higher one
 * wins, so the blend itself is left to the brain.
 */
#include "game/Parkour/IntroDirector.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/PlayerInput.h"
#include "engine/math/Quat.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "game/Parkour/PlayerController.h"

using engine::Vec3;

namespace {

constexpr const char* KEY_BGM_ON = "BGM_On";
constexpr int INTRO_CAM_PRIORITY = 20;
constexpr int GAME_CAM_PRIORITY = 10;
constexpr float INTRO_CAM_FOV = 80;
constexpr float BLEND_SECONDS = 1.5f;
constexpr float MUSIC_DELAY = 0.3f;
const Vec3 INTRO_CAM_OFFSET{12, 4, 0};
const Vec3 INTRO_CAM_AIM{0, 1.5f, 0};

}  // namespace

// Looks among active cameras only, so one that starts inactive has to be assigned in the scene to
// be used.
engine::VirtualCamera* IntroDirector::FindCam(std::string_view name) const {
    const auto* rig = GetEngine().Find<engine::CameraBrain>();
    if (!rig) return nullptr;
    for (engine::VirtualCamera* cam : rig->ActiveCameras()) {
        if (cam->Owner().Name() == name) return cam;
    }
    return nullptr;
}

void IntroDirector::PlayIdle() {
    for (auto* animator : {playerAnimator.Get(), fenraAnimator.Get()}) {
        if (animator) animator->Play("Idle", 0, 0);
    }
}

void IntroDirector::SetRunnerControl(bool on) {
    if (playerController) playerController->SetEnabled(on);
    if (playerInput) playerInput->SetEnabled(on);
}

void IntroDirector::ApplyMusicSetting() {
    if (auto* music = bgmAudioSource.Get()) {
        // A missing setting reads as 1, music on; any value but 1 mutes.
        music->SetMute(engine::Prefs::GetInt(KEY_BGM_ON, 1) != 1);
    }
}

void IntroDirector::OnFirstFrame() {
    engine::Engine& e = GetEngine();
    engine::GameObject* runner = e.FindWithTag("Player");
    if (runner) {
        playerTransform = &runner->transform;
        playerController = runner->Get<PlayerController>();
        playerInput = runner->Get<engine::PlayerInput>();
        playerAnimator = runner->GetInChildren<engine::Animator>();
    }
    engine::GameObject* second = e.Find("Orsela");
    if (second) fenraAnimator = second->GetInChildren<engine::Animator>();
    if (introCam.IsEmpty()) introCam = FindCam("IntroVCam");
    if (gameCam.IsEmpty()) gameCam = FindCam("GameVCam");
    ApplyMusicSetting();

    brain = engine::Camera::Main(e) ? e.Find<engine::CameraBrain>() : nullptr;
    if (brain) brain->defaultBlend = {engine::CameraBlend::Style::EaseInOut, BLEND_SECONDS};

    PlayIdle();
    SetRunnerControl(false);

    if (runner && second && introCam) {
        // With the midpoint at (0, 0, 0) the camera stands at (12, 4, 0) and aims at (0, 1.5, 0),
        // looking along (-12, -2.5, 0): a side view, slightly downwards.
        const Vec3 mid = (runner->transform.Position() + second->transform.Position()) * 0.5f;
        engine::Transform& shot = introCam->Xform();
        shot.SetPosition(mid + INTRO_CAM_OFFSET);
        introCam->fieldOfView = INTRO_CAM_FOV;
        shot.SetRotation(engine::Quat::LookRotation(mid + INTRO_CAM_AIM - shot.Position()));
    }
    if (gameCam && runner) {
        gameCam->trackingTarget = &runner->transform;
        if (auto* follow = gameCam->Get<engine::CameraFollow>()) {
            follow->followOffset = {0, gameCamFollowY, gameCamFollowZ};
        }
    }
    if (introCam) {
        introCam->Owner().SetActive(true);
        // 20 against the game camera's 10 keeps the intro shot on screen until IntroSequence drops
        // it to 0.
        introCam->priority = INTRO_CAM_PRIORITY;
    }
    if (gameCam) {
        gameCam->Owner().SetActive(true);
        gameCam->priority = GAME_CAM_PRIORITY;
    }
    StartRoutine(DelayedStart());
}

engine::Routine IntroDirector::DelayedStart() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    // By now the loader's swap has taken effect: pick up what it replaced.
    if (engine::GameObject* runner = GetEngine().FindWithTag("Player")) {
        // Only references that are empty are looked up again, so an animator the loader already
        // filled in is kept.
        if (!playerController) playerController = runner->Get<PlayerController>();
        if (!playerInput) playerInput = runner->Get<engine::PlayerInput>();
        if (!playerAnimator) playerAnimator = runner->GetInChildren<engine::Animator>();
    }
    PlayIdle();
    // Components picked up just now have not been switched off yet.
    SetRunnerControl(false);
    StartRoutine(IntroSequence());
}

engine::Routine IntroDirector::IntroSequence() {
    // Each cue is timed from the sequence's start, so rounding to whole frames does not pile
    // up from one wait to the next.
    const double start = engine::GameTime::Now();
    // Waits for what is left until a cue counted from start. If the 0.3 wait ends at 0.32, the
    // wait for 2.3 asks for 1.98 seconds.
    auto until = [start](double cue) {
        return engine::WaitSeconds(cue - (engine::GameTime::Now() - start));
    };

    co_await until(INTRO_LEAD);
    // With no clip the cues fall at 2.3 for the run, 2.9 for the blend, 4.5 for the music and 5.0
    // for the removal.
    double hold = DEFAULT_HOLD;
    if (auto* sound = introAudioSource.Get()) {
        sound->Play();
        if (sound->clip) hold = sound->clip->Length();
    }
    const double runStart = INTRO_LEAD + hold;
    co_await until(runStart);

    for (auto* animator : {playerAnimator.Get(), fenraAnimator.Get()}) {
        if (animator) animator->SetTrigger("StartRun");
    }
    SetRunnerControl(true);
    const double blendStart = runStart + BLEND_AFTER_START;
    co_await until(blendStart);

    // Dropping below the game camera hands the shot over with the brain's default blend.
    if (introCam) introCam->priority = 0;
    const double musicStart = blendStart + MUSIC_AFTER_BLEND;
    co_await until(musicStart);

    // The 1.6 seconds since the blend began outlast its 1.5, so the camera is switched off only
    // after the blend has had its time.
    if (introCam) introCam->Owner().SetActive(false);
    if (auto* music = bgmAudioSource.Get()) {
        // Read again here, so a music setting changed during the intro counts.
        ApplyMusicSetting();
        music->PlayDelayed(MUSIC_DELAY);
    }
    co_await until(musicStart + REMOVE_AFTER_MUSIC);
    GetEngine().Destroy(this);
}
