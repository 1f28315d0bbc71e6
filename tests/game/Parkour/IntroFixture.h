// The cast of the run's opening without the rest of the run: a runner with a roster model, the
// companion "Orsela", the two virtual cameras under a main camera with the rig, the run music on
// a stand-in "GameManager", and the intro director made first, as in the run scene.
#pragma once

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/Parkour/IntroDirector.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/CharacterRoster.h"
#include "support/SceneTestContext.h"

/// Reads the intro's private references in tests.
struct IntroDirectorProbe {
    static engine::Ref<engine::Animator>& PlayerAnimator(IntroDirector& d) {
        return d.playerAnimator;
    }
};

class IntroFixture : public testsupport::SceneTestContext {
protected:
    IntroFixture() { BuildCast(); }

    void BuildCast() {
        engine::Engine& e = E();
        e.Get<engine::AudioSystem>();
        director = e.CreateObject("RunDirector")->Add<IntroDirector>();

        engine::GameObject* cam = e.CreateObject("Main Camera");
        cam->SetTag(engine::Camera::MAIN_TAG);
        cam->Add<engine::Camera>();
        const auto& models = scenes::CharacterTemplates(e, scenes::CharacterUse::Run);

        runnerObject = e.CreateObject("Player");
        runnerObject->SetTag("Player");
        runnerObject->transform.SetPosition({0, 0, 2});
        runnerModel = e.Instantiate(*models[0], &runnerObject->transform);
        runner = runnerObject->Add<PlayerController>();

        orsela = e.CreateObject("Orsela");
        orsela->transform.SetPosition({0, 0, -6});
        e.Instantiate(*models[1], &orsela->transform);

        introCam = e.CreateObject("IntroVCam")->Add<engine::VirtualCamera>();
        introCam->priority = 1;
        gameCam = e.CreateObject("GameVCam")->Add<engine::VirtualCamera>();
        gameCam->priority = 1;
        gameFollow = gameCam->Owner().Add<engine::CameraFollow>();

        music = e.CreateObject("GameManager")->Add<engine::AudioSource>();
        music->playOnStart = false;
        music->loop = true;
        music->clip = engine::AudioClip::Tone("ZubbaFastRun", 220, 2);
        director->bgmAudioSource = music;
    }

    /// An intro sound on the director's object, with `clip` (possibly none).
    engine::AudioSource* AddIntroSound(std::shared_ptr<engine::AudioClip> clip) {
        auto* sound = director->Owner().Add<engine::AudioSource>();
        sound->playOnStart = false;
        sound->clip = std::move(clip);
        director->introAudioSource = sound;
        return sound;
    }

    engine::Animator* RunnerAnimator() const { return runnerModel->Get<engine::Animator>(); }
    engine::Animator* OrselaAnimator() const { return orsela->GetInChildren<engine::Animator>(); }
    engine::CameraBrain& Brain() { return E().Get<engine::CameraBrain>(); }

    /// The frame (counted from the first) at which a cue `seconds` into the sequence lands:
    /// the sequence starts in the director's third frame.
    static int CueFrame(double seconds) {
        return 3 + static_cast<int>(std::ceil(seconds / STEP - 1e-6));
    }

    IntroDirector* director = nullptr;
    engine::GameObject* runnerObject = nullptr;
    engine::GameObject* runnerModel = nullptr;
    PlayerController* runner = nullptr;
    engine::GameObject* orsela = nullptr;
    engine::VirtualCamera* introCam = nullptr;
    engine::VirtualCamera* gameCam = nullptr;
    engine::CameraFollow* gameFollow = nullptr;
    engine::AudioSource* music = nullptr;
};
