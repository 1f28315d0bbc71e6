/*
 * Drives the revive offer through two flags, isDeciding and reviving. Show opens the offer, and
 * the countdown or a button ends it through OnGiveUp or OnRevive. OnRevive freezes time and starts
 * the video or a real-time wait, and the video's end, its failure and the wait all meet in
 * CompleteRevive. Each step checks its flag first and clears it, so late clicks and events find
 * nothing to do.
 */
#include "game/Parkour/RevivePanel.h"

#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/video/VideoPlayer.h"

using engine::GameTime;

void RevivePanel::OnCreated() {
    Instance = this;
}

void RevivePanel::OnFirstFrame() {
    reviveCount = 0;
    SetPanel(false);
    if (!videoPlayer) videoPlayer = Owner().GetInChildren<engine::VideoPlayer>(true);
    if (engine::VideoPlayer* player = videoPlayer.Get()) {
        // Tied to this panel: a notification after the scene is gone reaches nobody.
        endSubscription =
            player->ended.Subscribe(*this, [this](engine::VideoPlayer& p) { OnVideoEnd(p); });
        errorSubscription = player->failed.Subscribe(
            *this, [this](engine::VideoPlayer& p, const std::string& m) { OnVideoError(p, m); });
        // Kept apart from videoPlayer, a public field that may be reassigned, so OnDestroyed
        // unsubscribes from the player that was really subscribed to.
        subscribedPlayer = player;
    }
}

void RevivePanel::OnDestroyed() {
    if (engine::VideoPlayer* player = subscribedPlayer.Get()) {
        player->ended.Unsubscribe(endSubscription);
        player->failed.Unsubscribe(errorSubscription);
    }
    // Leaving mid-revive must not leave the next scene frozen.
    if (reviving) GameTime::SetScale(1);
    reviving = isDeciding = false;
}

void RevivePanel::SetPanel(bool shown) {
    if (panelRoot) panelRoot->SetActive(shown);
}

bool RevivePanel::Show(std::function<void()> onReviveCallback,
                       std::function<void()> onGiveUpCallback) {
    // The limit is tested before the open-offer check. With maxRevives at 1, a second Show fails
    // here without a warning, even while the first offer is open.
    if (reviveCount >= maxRevives) return false;
    if (isDeciding || reviving) {
        engine::Log::Warning("RevivePanel: an offer is already open; Show ignored");
        return false;
    }
    if (reviveCount < INT_MAX) ++reviveCount;
    isDeciding = true;
    timer = decideTime;
    onRevive = std::move(onReviveCallback);
    onGiveUp = std::move(onGiveUpCallback);
    SetPanel(true);

    engine::Ref<RevivePanel> self = this;
    // Replaces a button's listeners, so repeated offers do not stack several actions on one click.
    // The listener holds a reference that can be tested, as the button may outlive the panel.
    auto wire = [&](engine::Button* button, void (RevivePanel::*action)()) {
        if (!button) return;
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self, action] {
            if (RevivePanel* panel = self.Get()) (panel->*action)();
        });
        // OnRevive hides both buttons, so each new offer has to show them again.
        button->Owner().SetActive(true);
    };
    wire(reviveButton.Get(), &RevivePanel::OnRevive);
    wire(giveUpButton.Get(), &RevivePanel::OnGiveUp);
    if (videoPanel) videoPanel->SetActive(false);
    StartRoutine(CountdownRoutine());
    return true;
}

engine::Routine RevivePanel::CountdownRoutine() {
    while (timer > 0 && isDeciding) {
        if (countdownText) {
            countdownText->SetText(std::to_string(static_cast<int>(std::ceil(timer))) + "s");
        }
        timer -= GameTime::RealDelta();
        co_await engine::NextFrame();
    }
    if (isDeciding) OnGiveUp();
}

void RevivePanel::OnRevive() {
    if (!isDeciding) return;
    // Clearing this ends the countdown loop and turns a later give-up into a no-op.
    isDeciding = false;
    reviving = true;
    if (reviveButton) reviveButton->Owner().SetActive(false);
    if (giveUpButton) giveUpButton->Owner().SetActive(false);
    if (videoPanel) videoPanel->SetActive(true);
    // The freeze lasts until CompleteRevive, or until OnDestroyed if the scene is left first.
    GameTime::SetScale(0);

    engine::VideoPlayer* player = videoPlayer.Get();
    if (player && (player->clip || !player->path.empty())) {
        // A looping or still running clip would end again later: start it clean, once.
        player->Stop();
        player->looping = false;
        player->Play();
        return;
    }
    engine::Log::Warning("VideoPlayer has no clip or url, using fallback timer");
    StartRoutine(FallbackRevive());
}

engine::Routine RevivePanel::FallbackRevive() {
    // Must be real seconds: the time scale is 0 here, so a wait in game time would not finish.
    co_await engine::WaitRealSeconds(FALLBACK_SECONDS);
    CompleteRevive();
}

void RevivePanel::OnVideoEnd(engine::VideoPlayer&) {
    CompleteRevive();
}

void RevivePanel::OnVideoError(engine::VideoPlayer&, const std::string& message) {
    // Checked here as well as in CompleteRevive, so an error outside a revive is not even logged.
    if (!reviving) return;
    engine::Log::Warning("Video error: " + message);
    CompleteRevive();
}

void RevivePanel::CompleteRevive() {
    // Only the revive under way completes, and only once: later ends or errors do nothing.
    if (!reviving) return;
    // Cleared before Stop, so a player event raised by stopping cannot complete the revive twice.
    reviving = false;
    if (engine::VideoPlayer* player = videoPlayer.Get()) player->Stop();
    GameTime::SetScale(1);
    SetPanel(false);
    onGiveUp = nullptr;
    // The member is emptied before the call and nothing follows it. A callback that leads to
    // another Show can store new callbacks without losing them.
    if (auto callback = std::exchange(onRevive, nullptr)) callback();
}

void RevivePanel::OnGiveUp() {
    if (!isDeciding) return;
    isDeciding = false;
    SetPanel(false);
    GameTime::SetScale(1);
    onRevive = nullptr;
    // As in CompleteRevive, the callback is taken out first and called last, once the panel is
    // closed.
    if (auto callback = std::exchange(onGiveUp, nullptr)) callback();
}
