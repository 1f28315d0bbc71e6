/// The runner's real death: silences the run music, plays the death animation and music,
/// switches the runner off, then either offers a revive on an overlay built in code (soda
/// items first, then the run's free revive; each watched as a video with time frozen) or
/// lets the death music play out and goes home. The final death (no revive left, or the way
/// home taken) ends the double score; a death revived from keeps it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec.h"
#include "engine/video/VideoEvent.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
class Transform;
class VideoPlayer;
}  // namespace engine

class DeathHandler : public engine::Component {
public:
    // 死亡设置
    std::shared_ptr<engine::AudioClip> deathMusic;
    /// Seconds added to the death clip before going home; used within 0..2.
    float extraDelay = 0.3f;
    engine::Ref<engine::Animator> anim;
    /// Font resource name of the overlay's texts; empty is the default font.
    std::string uiFont;
    // 视频复活
    engine::Ref<engine::VideoPlayer> reviveVideoPlayer;

    /// The runner's real death hands over here, once per death; the score is not used.
    void Die(int finalScore);

    bool IsDead() const { return isDead; }
    /// The overlay of the current death, if one is shown.
    engine::GameObject* ReviveUI() const { return reviveUI.Get(); }
    int RevivesLeft() const { return revivesLeft; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void StopBGM();
    void ResumeBGM();
    void DoFinalDeath();
    engine::Routine ReloadAfter(float seconds);
    void CreateReviveUI();
    void GoHome();
    void PlayVideoThenRevive();
    /// The first end or error of the revive video; later ones do nothing.
    void OnVideoDone();
    void LeaveVideo();
    void DoRevive();
    static engine::GameObject* Labrix(const std::string& name, engine::Transform& parent,
                                      const std::string& text, float size, engine::Color color,
                                      const std::string& font, engine::Vec2 pos,
                                      engine::Vec2 sizeDelta);
    static engine::GameObject* Btn(const std::string& label, engine::Transform& parent,
                                   engine::Vec2 pos, engine::Color color, const std::string& font);

    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::Ref<engine::AudioSource>> bgmSources;
    bool isDead = false;
    engine::Ref<engine::GameObject> reviveUI;
    int revivesLeft = 0;
    bool finalDeath = false;
    bool videoReviving = false;
    engine::Ref<engine::VideoPlayer> watchedPlayer;
    engine::VideoEvent<engine::VideoPlayer&>::Id endSubscription = 0;
    engine::VideoEvent<engine::VideoPlayer&, const std::string&>::Id errorSubscription = 0;
};
