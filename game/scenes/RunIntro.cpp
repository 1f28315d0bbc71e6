#include "game/scenes/RunIntro.h"

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/Parkour/IntroDirector.h"
#include "game/Parkour/ParkourCharacterLoader.h"
#include "game/scenes/CharacterRoster.h"
#include "game/scenes/TrackTemplates.h"

using engine::GameObject;

namespace scenes {

namespace {

constexpr const char* RUN_MUSIC = "ZubbaFastRun";
// Somewhat under the camera's height over a runner on the road (2.5 above it).
constexpr float CAMERA_MIN_HEIGHT = 2;

// A rising fanfare; its length is the intro's opening hold.
std::shared_ptr<engine::AudioClip> IntroJingle() {
    // Each entry is a pitch and its seconds, with pitch 0 as a rest. The seconds add up to 1.58,
    // so editing a note also changes how long the intro holds.
    return engine::AudioClip::Melody("IntroJingle",
                                     {{523, 0.16f},
                                      {659, 0.16f},
                                      {784, 0.16f},
                                      {0, 0.08f},
                                      {784, 0.14f},
                                      {880, 0.14f},
                                      {988, 0.14f},
                                      {1047, 0.5f},
                                      {0, 0.1f}},
                                     0.35f);
}

}  // namespace

GameObject* BuildRunStart(engine::Engine& e) {
    GameObject* director = e.CreateObject("RunDirector");
    auto* loader = director->Add<ParkourCharacterLoader>();
    for (GameObject* model : CharacterTemplates(e, CharacterUse::Run)) {
        // The loader is given the templates themselves; no copy is made until a character is
        // needed.
        loader->characterPrefabs.emplace_back(model);
    }
    auto* jingle = director->Add<engine::AudioSource>();
    // Left silent at load, since the intro is handed this source to play.
    jingle->playOnStart = false;
    jingle->clip = IntroJingle();
    auto* intro = director->Add<IntroDirector>();
    intro->introAudioSource = jingle;
    return director;
}

GameObject* AddDefaultModel(engine::Engine& e, GameObject& runner) {
    GameObject* model =
        e.Instantiate(*CharacterTemplates(e, CharacterUse::Run).front(), &runner.transform);
    model->SetName("Lumeko");
    return model;
}

GameObject* BuildStartPad(engine::Engine& e) {
    constexpr float LENGTH = 100;  // one ground tile
    GameObject* pad =
        e.Instantiate(*GetTrackTemplates(e).ground, {0, 0, -LENGTH}, engine::Quat::Identity());
    pad->SetName("StartPad");
    return pad;
}

void BuildRunCameras(engine::Engine& e, GameObject& runner) {
    GameObject* camera = e.CreateObject("Main Camera");
    camera->SetTag(engine::Camera::MAIN_TAG);
    camera->transform.SetPosition({0, 5.5f, -7});
    auto* lens = camera->Add<engine::Camera>();
    lens->fieldOfView = 70;
    lens->farPlane = 400;
    e.Get<engine::CameraBrain>();

    // The intro places and aims this one itself at its first frame.
    GameObject* intro = e.CreateObject("IntroVCam");
    intro->transform.SetPosition({12, 4, -2});
    auto* introShot = intro->Add<engine::VirtualCamera>();
    introShot->priority = 20;
    introShot->fieldOfView = 80;

    GameObject* game = e.CreateObject("GameVCam");
    auto* gameShot = game->Add<engine::VirtualCamera>();
    gameShot->priority = 10;
    gameShot->fieldOfView = 70;
    gameShot->trackingTarget = &runner.transform;
    gameShot->lookAt = &runner.transform;
    gameShot->lookAtOffset = {0, 1.2f, 6};
    auto* follow = game->Add<engine::CameraFollow>();
    follow->followOffset = {0, 2.5f, -5};
    // A little lag sideways and up and down; none along the run, or the runner would shrink
    // into the distance as the speed ramps up.
    follow->damping = {0.12f, 0.25f, 0};
    // A runner falling into a gap is watched from above the road, never from under it.
    follow->minHeight = CAMERA_MIN_HEIGHT;
}

engine::AudioSource* FindRunMusic(engine::Engine& e) {
    GameObject* manager = e.Find("GameManager");
    if (!manager) return nullptr;
    for (engine::AudioSource* source : manager->GetAll<engine::AudioSource>()) {
        // Matching on part of the clip's name picks the run music out from other sources on the
        // same object. A source without a clip is skipped before its name is read.
        if (source->clip && source->clip->name.find(RUN_MUSIC) != std::string::npos) {
            return source;
        }
    }
    return nullptr;
}

void WireRunMusic(engine::Engine& e) {
    engine::AudioSource* music = FindRunMusic(e);
    GameObject* director = e.Find("RunDirector");
    auto* intro = director ? director->Get<IntroDirector>() : nullptr;
    // If either piece is absent nothing is changed, and the music keeps its own start setting.
    if (!music || !intro) return;
    // The intro takes over starting the music, so this has to be cleared before the source begins
    // by itself; otherwise it would play under the jingle.
    music->playOnStart = false;
    intro->bgmAudioSource = music;
}

}  // namespace scenes
