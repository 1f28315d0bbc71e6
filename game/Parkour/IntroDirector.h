/// Stages the run's opening once per run scene: both characters idle in the intro camera's
/// shot, an optional intro sound, then the run starts, the rig blends to the game camera and
/// the run music begins; then the director removes itself.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class AudioSource;
class CameraBrain;
class PlayerInput;
class Transform;
class VirtualCamera;
}  // namespace engine
class PlayerController;

class IntroDirector : public engine::Component {
public:
    // 运镜
    engine::Ref<engine::VirtualCamera> introCam;
    engine::Ref<engine::VirtualCamera> gameCam;
    // 摄像机参数
    float gameCamFollowY = 2.5f;
    float gameCamFollowZ = -5;
    // 音频（可选）
    engine::Ref<engine::AudioSource> introAudioSource;
    engine::Ref<engine::AudioSource> bgmAudioSource;

    /// Seconds from the sequence's start (the director's third frame) to its cues.
    static constexpr double INTRO_LEAD = 0.3;
    static constexpr double DEFAULT_HOLD = 2;
    static constexpr double BLEND_AFTER_START = 0.6;
    static constexpr double MUSIC_AFTER_BLEND = 1.6;
    static constexpr double REMOVE_AFTER_MUSIC = 0.5;

protected:
    void OnFirstFrame() override;

private:
    // The character loader fills playerAnimator when it is still empty.
    friend class ParkourCharacterLoader;
    friend struct IntroDirectorProbe;

    engine::VirtualCamera* FindCam(std::string_view name) const;
    void PlayIdle();
    /// Switches the runner's control (controller and input) on or off, each when present.
    void SetRunnerControl(bool on);
    void ApplyMusicSetting();
    engine::Routine DelayedStart();
    engine::Routine IntroSequence();

    engine::Ref<engine::Animator> playerAnimator;
    engine::Ref<engine::Animator> fenraAnimator;
    engine::Ref<PlayerController> playerController;
    // Action messages reach a switched-off runner too, so its input is held with it.
    engine::Ref<engine::PlayerInput> playerInput;
    engine::Ref<engine::Transform> playerTransform;
    engine::CameraBrain* brain = nullptr;  // an engine service: lives as long as the engine
};
