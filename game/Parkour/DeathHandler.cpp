/*
 * Takes the run from the moment of death to either a revive or the trip home. Die is the way in:
 * it silences the run music, switches the runner off, counts the revives and then picks
 * DoFinalDeath or the overlay. From the overlay, one button leads home and the other through the
 * video to DoRevive, or straight there when no player is set. The isDead flag holds from Die until
 * DoRevive clears it, while videoReviving marks the stretch in which time is frozen and the
 * player's events are awaited. Whatever sets the time scale to 0 must end on a path that puts it
 * back to 1.
 */
#include "game/Parkour/DeathHandler.h"

#include <algorithm>
#include <climits>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "engine/video/VideoPlayer.h"
#include "game/Parkour/PlayerController.h"
#include "game/Parkour/RevivePanel.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/BuildIndex.h"

using engine::GameObject;
using engine::GameTime;

namespace {
constexpr const char* KEY_FREE_REVIVE_USED = "FreeReviveUsed";
constexpr const char* RUN_MUSIC = "ZubbaFastRun";
// Upper bound for extraDelay, in seconds; DoFinalDeath clamps to it, so a large scene value cannot
// hold the player on the death screen.
constexpr float MAX_EXTRA_DELAY = 2;

/// 1 while the run's free revive is open; any stored value but 0 counts as spent.
int FreeRevivesLeft() {
    return engine::Prefs::GetInt(KEY_FREE_REVIVE_USED, 0) == 0 ? 1 : 0;
}
}  // namespace

// A source already on the object is used with its own settings. One added here is kept from
// starting by itself or looping, because it is meant to sound only when a death plays the clip.
void DeathHandler::OnCreated() {
    audioSource = Get<engine::AudioSource>();
    if (!audioSource) {
        auto* source = Owner().Add<engine::AudioSource>();
        source->playOnStart = false;
        source->loop = false;
        audioSource = source;
    }
}

void DeathHandler::OnDestroyed() {
    // The video callbacks capture this, so they are unsubscribed before the handler goes away.
    LeaveVideo();
    // Leaving the scene mid-video must not leave the next one frozen.
    if (videoReviving) GameTime::SetScale(1);
    videoReviving = false;
}

// Acts once per death: further calls return until DoRevive clears isDead. finalDeath is reset here
// as well, so that a death after a revive can run DoFinalDeath again.
void DeathHandler::Die(int) {
    if (isDead) return;
    isDead = true;
    finalDeath = false;

    if (GameObject* manager = GetEngine().Find("GameManager")) {
        // The list is rebuilt at this death, since the sources on the manager may differ from
        // those of an earlier one. ResumeBGM later walks the same list, so it must be filled
        // before StopBGM runs.
        bgmSources.clear();
        for (engine::AudioSource* s : manager->GetAll<engine::AudioSource>()) {
            bgmSources.emplace_back(s);
        }
    }
    StopBGM();

    // The animator is looked up from the most specific place to the least: the assigned one, one
    // among the runner's children, the controller's own, then the first in the engine. The last
    // step may pick another character's animator, so a scene with several should assign the field.
    if (!anim) anim = Owner().GetInChildren<engine::Animator>();
    if (!anim) {
        if (auto* runner = Get<PlayerController>()) anim = runner->anim;
    }
    if (!anim) anim = GetEngine().FindFirst<engine::Animator>();
    if (anim) anim->SetTrigger("Death");

    if (deathMusic && audioSource) {
        audioSource->clip = deathMusic;
        audioSource->Play();
    }
    if (auto* runner = Get<PlayerController>()) runner->SetEnabled(false);
    if (auto* cc = Get<engine::CharacterController>()) cc->SetEnabled(false);

    // A soda count near the top of the range must not wrap the sum negative.
    const int sodas = std::max(ShopManager::FizzelCount(), 0);
    // Two sodas with the free revive still open give 3; two sodas with it spent give 2. A count of
    // INT_MAX stays INT_MAX.
    revivesLeft = sodas > INT_MAX - 1 ? INT_MAX : sodas + FreeRevivesLeft();

    const bool panelPresent = RevivePanel::Instance && RevivePanel::Instance->panelRoot;
    // A scene whose RevivePanel has a panelRoot goes to the final death even with revives left;
    // the overlay is built only where there is no such panel.
    if (revivesLeft <= 0 || panelPresent) {
        DoFinalDeath();
    } else {
        CreateReviveUI();
    }
}

// Matches by a part of the clip's name, so other sounds on the same manager play on. ResumeBGM
// uses the same test and must be kept in step with it, or music stopped here would stay silent
// after a revive.
void DeathHandler::StopBGM() {
    for (const auto& ref : bgmSources) {
        engine::AudioSource* s = ref.Get();
        if (s && s->clip && s->clip->name.find(RUN_MUSIC) != std::string::npos) s->Stop();
    }
}

void DeathHandler::ResumeBGM() {
    for (const auto& ref : bgmSources) {
        engine::AudioSource* s = ref.Get();
        if (s && s->clip && s->clip->name.find(RUN_MUSIC) != std::string::npos) s->Play();
    }
}

// Reached from Die and, when there is no canvas, from CreateReviveUI; finalDeath keeps the reload
// from being scheduled twice. isDead stays true, so a late hit cannot begin another death during
// the wait.
void DeathHandler::DoFinalDeath() {
    if (finalDeath) return;
    finalDeath = true;
    ShopManager::ResetX2();
    if (!deathMusic) {
        engine::Scenes::Load(scenes::HOME);
        return;
    }
    if (audioSource) {
        audioSource->clip = deathMusic;
        audioSource->Play();
    }
    // A 4 second clip with extraDelay 5 waits 6 seconds, and with extraDelay -1 it waits 4.
    StartRoutine(ReloadAfter(deathMusic->Length() + std::clamp(extraDelay, 0.0f, MAX_EXTRA_DELAY)));
}

engine::Routine DeathHandler::ReloadAfter(float seconds) {
    co_await engine::WaitSeconds(seconds);
    GameTime::SetScale(1);
    engine::Scenes::Load(scenes::HOME);
}

GameObject* DeathHandler::Labrix(const std::string& name, engine::Transform& parent,
                                 const std::string& text, float size, engine::Color color,
                                 const std::string& font, engine::Vec2 pos,
                                 engine::Vec2 sizeDelta) {
    GameObject* go = engine::UiObject(parent.Owner().GetEngine(), name.c_str(), parent,
                                      {0.5f, 0.5f}, {0.5f, 0.5f}, pos, sizeDelta);
    go->SetLayer(engine::UI_LAYER);
    engine::Label* label = engine::AddText(*go, text, size);
    label->color = color;
    if (!font.empty()) label->font = font;
    return go;
}

GameObject* DeathHandler::Btn(const std::string& label, engine::Transform& parent, engine::Vec2 pos,
                              engine::Color color, const std::string& font) {
    GameObject* go = engine::UiObject(parent.Owner().GetEngine(), label.c_str(), parent,
                                      {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {320, 70});
    go->SetLayer(engine::UI_LAYER);
    go->Add<engine::Image>()->color = color;
    go->Add<engine::Button>();
    Labrix("T", go->transform, label, 28, {1, 1, 1, 1}, font, {0, 0}, {300, 40});
    return go;
}

void DeathHandler::CreateReviveUI() {
    // Without a canvas there is nothing to click, and the runner is already off, so the run ends
    // instead of hanging.
    engine::Canvas* canvas = GetEngine().FindFirst<engine::Canvas>();
    if (!canvas) {
        DoFinalDeath();
        return;
    }
    const std::string& font = uiFont;  // empty: the labels use the default font

    GameObject* overlay =
        engine::FillingUiObject(GetEngine(), "DeathOverlay", canvas->Owner().transform);
    overlay->SetLayer(engine::UI_LAYER);
    reviveUI = overlay;
    engine::Transform& root = overlay->transform;

    Labrix("Title", root, "你失败了!", 52, {1, 1, 1, 1}, font, {0, 100}, {600, 60});
    Labrix("Count", root, "剩余复活次数: " + std::to_string(revivesLeft), 28, {1, 0.85f, 0.3f, 1},
           font, {0, 50}, {600, 40});
    // The two buttons sit 90 units apart and are 70 high, which leaves a gap of 20. A taller
    // button in Btn needs these positions changed too.
    GameObject* revive = Btn("播放视频复活", root, {0, -10}, {0.15f, 0.65f, 0.25f, 1}, font);
    GameObject* home = Btn("返回主页", root, {0, -100}, {0.65f, 0.18f, 0.18f, 1}, font);

    engine::Ref<DeathHandler> self = this;
    engine::Ref<GameObject> shown = overlay;
    revive->Get<engine::Button>()->onClick.AddListener([self, shown] {
        DeathHandler* handler = self.Get();
        GameObject* ui = shown.Get();
        // Only the overlay of the death under way revives, and only once.
        if (!handler || !ui || !handler->isDead || handler->videoReviving ||
            handler->reviveUI.Get() != ui) {
            return;
        }
        // Hiding the children also takes the home button away, so the player cannot leave through
        // it while the video runs. The overlay object itself stays until OnVideoDone destroys it.
        for (engine::Transform* child : ui->transform.Children()) child->Owner().SetActive(false);
        handler->PlayVideoThenRevive();
    });
    home->Get<engine::Button>()->onClick.AddListener([self] {
        if (DeathHandler* handler = self.Get()) handler->GoHome();
    });
}

void DeathHandler::GoHome() {
    // Giving up the revives is this run's final death.
    ShopManager::ResetX2();
    GameTime::SetScale(1);
    ResumeBGM();
    engine::Scenes::Load(scenes::HOME);
}

void DeathHandler::PlayVideoThenRevive() {
    engine::VideoPlayer* player = reviveVideoPlayer.Get();
    if (!player) {
        // Nothing else would ever remove the emptied overlay.
        if (reviveUI) GetEngine().Destroy(reviveUI.Get());
        reviveUI.Reset();
        DoRevive();
        return;
    }
    player->Owner().SetActive(true);
    player->Stop();  // a clip still running from before must not end this revive early
    player->playSound = true;
    player->looping = false;
    auto* speaker = player->Get<engine::AudioSource>();
    if (!speaker) {
        speaker = player->Owner().Add<engine::AudioSource>();
        speaker->playOnStart = false;
    }
    player->RouteTrack(0, speaker);

    // Drops any subscription from an earlier video first; otherwise its ids would be overwritten
    // below and could no longer be unsubscribed.
    LeaveVideo();
    videoReviving = true;
    watchedPlayer = player;
    // Both subscriptions and the freeze come before Play. Should Play report a failure at once,
    // OnVideoDone is already listening, and the scale of 1 set by DoRevive is not overwritten by a
    // later 0.
    endSubscription =
        player->ended.Subscribe(*this, [this](engine::VideoPlayer&) { OnVideoDone(); });
    errorSubscription = player->failed.Subscribe(
        *this, [this](engine::VideoPlayer&, const std::string&) { OnVideoDone(); });
    GameTime::SetScale(0);
    player->Play();
}

// Unsubscribes from watchedPlayer, the player that was subscribed to, because the public
// reviveVideoPlayer field may have been reassigned since. Calling it with nothing watched only
// resets the ids.
void DeathHandler::LeaveVideo() {
    if (engine::VideoPlayer* player = watchedPlayer.Get()) {
        player->ended.Unsubscribe(endSubscription);
        player->failed.Unsubscribe(errorSubscription);
    }
    watchedPlayer.Reset();
    endSubscription = errorSubscription = 0;
}

void DeathHandler::OnVideoDone() {
    if (!videoReviving) return;
    // Cleared before the player is stopped, so that an event raised by Stop finds the flag down
    // and cannot spend a second revive.
    videoReviving = false;
    LeaveVideo();
    if (reviveVideoPlayer) {
        reviveVideoPlayer->Stop();
        reviveVideoPlayer->Owner().SetActive(false);
    }
    if (reviveUI) GetEngine().Destroy(reviveUI.Get());
    reviveUI.Reset();
    DoRevive();
}

// Time and music come back first, then the revive is paid for and saved, and the runner is
// switched on last. With isDead cleared here, the next real hit can start a new death.
void DeathHandler::DoRevive() {
    GameTime::SetScale(1);
    ResumeBGM();
    isDead = false;
    int freeRevivesLeft = FreeRevivesLeft();
    ShopManager::TryUseFizzel(freeRevivesLeft);
    // The flag is written whenever the count is 0 after the call, so a free revive spent earlier
    // is simply marked as spent again.
    if (freeRevivesLeft == 0) engine::Prefs::SetInt(KEY_FREE_REVIVE_USED, 1);
    engine::Prefs::Save();
    if (auto* runner = Get<PlayerController>()) {
        runner->SetEnabled(true);
        runner->Revive();
    }
}
