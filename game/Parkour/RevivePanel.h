/// The timed revive offer of the run: a panel with a revive button, a give-up button and a
/// countdown in whole seconds of real time. A revive plays a video (or waits 3 s of real
/// time) with the game frozen, then calls the runner back. Limited to `maxRevives` offers
/// per run; costs nothing stored.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/video/VideoEvent.h"

namespace engine {
class Button;
class GameObject;
class Label;
class RawImage;
class VideoPlayer;
}  // namespace engine

class RevivePanel : public engine::Component {
public:
    /// Real seconds the revive lasts when there is no video to play.
    static constexpr float FALLBACK_SECONDS = 3;

    /// The panel created last; missing once its scene is gone.
    static inline engine::Ref<RevivePanel> Instance;

    // UI
    engine::Ref<engine::GameObject> panelRoot;
    engine::Ref<engine::Button> reviveButton;
    engine::Ref<engine::Button> giveUpButton;
    engine::Ref<engine::Label> countdownText;
    float decideTime = 5;
    // 视频复活
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::GameObject> videoPanel;
    int maxRevives = 1;
    // Kept for the scene data; nothing reads them.
    engine::Ref<engine::RawImage> videoDisplay;
    std::string videoPath = "Videos/Quib";

    /// Offers a revive. True: the panel has taken the death over and later calls exactly one
    /// of the two, once. False: nothing was done (this run's offers are used up, or an offer
    /// or a revive is already under way).
    bool Show(std::function<void()> onReviveCallback, std::function<void()> onGiveUpCallback);
    /// This run's offers back to 0.
    void ResetRevives() { reviveCount = 0; }

    bool IsDeciding() const { return isDeciding; }
    /// The revive (video or fallback) is under way, with time frozen.
    bool IsReviving() const { return reviving; }

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    void OnRevive();
    void OnGiveUp();
    void OnVideoEnd(engine::VideoPlayer& player);
    void OnVideoError(engine::VideoPlayer& player, const std::string& message);
    /// The revive is over: time runs again, the panel hides, the runner comes back.
    void CompleteRevive();
    void SetPanel(bool shown);
    engine::Routine CountdownRoutine();
    engine::Routine FallbackRevive();

    int reviveCount = 0;
    float timer = 0;
    bool isDeciding = false;
    bool reviving = false;
    std::function<void()> onRevive;
    std::function<void()> onGiveUp;
    engine::Ref<engine::VideoPlayer> subscribedPlayer;
    engine::VideoEvent<engine::VideoPlayer&>::Id endSubscription = 0;
    engine::VideoEvent<engine::VideoPlayer&, const std::string&>::Id errorSubscription = 0;
};
