/*
 * Runs the home menu from gestures and button clicks. The first frame fills in references the
 * scene left empty, records the resting places of camera and content, and starts with the menu and
 * both popups hidden. From then on wheel and touch call ShowUI or HideUI, which flip uiVisible and
 * glide the camera between two heights. An open popup blocks hiding. The start button spends an
 * item, stores the chosen character and loads the run scene after a short wait.
 */
#include "game/Interaction/InteractionController.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"
#include "game/Interaction/CharacterSwitcher.h"
#include "game/Interaction/LeaderboardManager.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/BuildIndex.h"

using engine::Tweens;

namespace {

engine::Button* ButtonOf(engine::Engine& e, const char* name) {
    engine::GameObject* go = e.Find(name);
    return go ? go->Get<engine::Button>() : nullptr;
}

// The three fields change together, so a hidden panel is neither seen nor able to take or block
// presses.
void SetPanelShown(engine::CanvasGroup& panel, bool shown) {
    panel.alpha = shown ? 1.0f : 0.0f;
    panel.interactable = shown;
    panel.blocksRaycasts = shown;
}

}  // namespace

void InteractionController::OnCreated() {
    Instance = this;
}

void InteractionController::OnFirstFrame() {
    engine::Engine& e = GetEngine();
    engine::GameTime::RequestFrameRate(TARGET_FRAME_RATE);

    if (mainCamera.IsEmpty()) {
        if (engine::Camera* camera = engine::Camera::Main(e)) mainCamera = &camera->Xform();
    }
    // Hidden is wherever the camera starts.
    if (mainCamera) cameraDownY = mainCamera->Position().y;
    if (uiPanel) SetPanelShown(*uiPanel, false);
    uiVisible = false;

    if (leaderboardPanel.IsEmpty()) leaderboardPanel = e.Find("LeaderboardPopup");
    if (leaderboardButton.IsEmpty()) leaderboardButton = ButtonOf(e, "LeaderboardBtn");
    if (leaderboardButton) {
        // Clears listeners set elsewhere, so a click runs only this handler; it has to come before
        // the one added below. The buttons wired later keep theirs.
        leaderboardButton->onClick.RemoveAllListeners();
        leaderboardButton->onClick.AddListener([this] { OpenLeaderboard(); });
    }
    if (contentLayout.IsEmpty()) {
        if (engine::GameObject* layout = e.Find("VLayout")) {
            contentLayout = layout->Get<engine::UiRect>();
        }
    }
    // Must be read before the first ShowUI, which shifts the content and uses this as the place to
    // land.
    if (contentLayout) contentOriginalPos = contentLayout->anchoredPosition;
    if (shopCloseButton.IsEmpty()) shopCloseButton = ButtonOf(e, "SClose");
    if (lbCloseButton.IsEmpty()) lbCloseButton = ButtonOf(e, "LBClose");

    // Has to follow the lookups above, because a button whose reference is still empty is skipped
    // and not wired later.
    WireButtons();
    if (shopPanel) shopPanel->SetActive(false);
    if (leaderboardPanel) leaderboardPanel->SetActive(false);

    RefreshUI();
    FixAllFonts();
}

void InteractionController::WireButtons() {
    auto wire = [](const engine::Ref<engine::Button>& button, std::function<void()> handler) {
        if (button) button->onClick.AddListener(std::move(handler));
    };
    wire(shopButton, [this] { OpenShop(); });
    wire(shopCloseButton, [this] { CloseShop(); });
    wire(lbCloseButton, [this] { CloseLeaderboard(); });
    wire(buyGlacinoButton, [this] { OnBuyGlacino(); });
    wire(buyOlvanetButton, [this] { OnBuyOlvanet(); });
    wire(buyFizzelButton, [this] { OnBuyFizzel(); });
    wire(easyButton, [this] { SetDifficulty(Difficulty::Easy); });
    wire(normalButton, [this] { SetDifficulty(Difficulty::Normal); });
    wire(hardButton, [this] { SetDifficulty(Difficulty::Hard); });
    wire(startButton, [this] { OnStartParkour(); });
}

void InteractionController::OnFrame() {
    ReadGestures();
}

void InteractionController::ReadGestures() {
    engine::InputSystem& input = GetEngine().Get<engine::InputSystem>();
    if (const engine::Mouse* mouse = input.GetMouse()) {
        // The scaled step must pass 0.01: a delta of 0.02 becomes 0.012 and shows the menu, while
        // 0.01 becomes 0.006 and does nothing.
        const float s = mouse->WheelDelta() * WHEEL_FACTOR;
        if (s > WHEEL_THRESHOLD && !uiVisible) {
            ShowUI();
        } else if (s < -WHEEL_THRESHOLD && uiVisible) {
            HideUI();
        }
    }
    if (const engine::Touchscreen* touchscreen = input.GetTouchscreen()) {
        const engine::Touchscreen::Touch& touch = touchscreen->Primary();
        if (touch.wentDown) touchStartY = touch.position.y;
        // Touch is judged only on release. A finger going down at y 400 and lifting at 340 travels
        // -60 and shows the menu; lifting at 460 hides it, and a travel of exactly 50 either way
        // does nothing.
        if (touch.wentUp) {
            // Screen y grows upwards: a finger moving down gives a negative travel.
            const float dy = touch.position.y - touchStartY;
            if (dy < -SWIPE_THRESHOLD && !uiVisible) {
                ShowUI();
            } else if (dy > SWIPE_THRESHOLD && uiVisible) {
                HideUI();
            }
        }
    }
}

void InteractionController::ShowUI() {
    if (uiVisible) return;
    uiVisible = true;
    // A glide from an earlier show or hide may still be running, and two tweens would pull the
    // camera's height in different directions.
    Tweens::Kill(cameraTween);
    cameraTween = 0;
    if (mainCamera) {
        cameraTween = Tweens::MoveY(*mainCamera, cameraUpY, moveDuration).SetEase(moveEase);
    }
    if (uiPanel) SetPanelShown(*uiPanel, true);
    if (engine::UiRect* content = contentLayout.Get()) {
        // Stops a drop still in progress before the content is moved back to its start.
        Tweens::KillTarget(content->Token());
        // Offset from the recorded place and not from the current one, so reopening in mid-drop
        // does not shift the layout. With a drop of 300, content that rests at y -20 starts at 280
        // and lands on -20 again.
        content->anchoredPosition = contentOriginalPos + engine::Vec2{0, dropDistance};
        // The tween's callbacks run in later frames, so they hold a reference and not the local
        // pointer.
        engine::Ref<engine::UiRect> target = content;
        const engine::Vec2 to = contentOriginalPos;
        Tweens::Vector(
            content->Token(),
            [target] {
                const engine::Vec2 p = target->anchoredPosition;
                return engine::Vec3{p.x, p.y, 0};
            },
            [target](engine::Vec3 v) {
                target->anchoredPosition = {v.x, v.y};
            },
            {to.x, to.y, 0}, dropDuration)
            .SetEase(dropEase);
    }
    RefreshUI();
}

void InteractionController::HideUI() {
    if (!uiVisible || IsPopupOpen()) return;
    uiVisible = false;
    // The panel disappears at once; only the camera takes moveDuration to come down.
    if (uiPanel) SetPanelShown(*uiPanel, false);
    Tweens::Kill(cameraTween);
    cameraTween = 0;
    if (mainCamera) {
        cameraTween = Tweens::MoveY(*mainCamera, cameraDownY, moveDuration).SetEase(moveEase);
    }
}

// Looks at each popup's own active flag, and a popup the scene lacks counts as closed.
bool InteractionController::IsPopupOpen() const {
    if (shopPanel && shopPanel->ActiveSelf()) return true;
    return leaderboardPanel && leaderboardPanel->ActiveSelf();
}

void InteractionController::OpenLeaderboard() {
    // Tries the lookup again in case the popup was not there on the first frame. Without a popup
    // no scores are fetched either.
    if (leaderboardPanel.IsEmpty()) leaderboardPanel = GetEngine().Find("LeaderboardPopup");
    engine::GameObject* panel = leaderboardPanel.Get();
    if (!panel) return;
    panel->SetActive(true);
    // The surviving leaderboard fills the rows when the scores arrive.
    if (LeaderboardManager::Instance) LeaderboardManager::Instance->FetchTopScores();
}

void InteractionController::OpenShop() {
    if (shopPanel) shopPanel->SetActive(true);
}

void InteractionController::CloseShop() {
    if (shopPanel) shopPanel->SetActive(false);
}

void InteractionController::CloseLeaderboard() {
    if (leaderboardPanel) leaderboardPanel->SetActive(false);
}

void InteractionController::OnStartParkour() {
    // Later presses during the wait would spend another item and queue another load.
    if (startRequested) return;
    // Nothing here resets this, so the controller can start one run in its lifetime.
    startRequested = true;
    ShopManager::ConsumeGlacino();
    if (CharacterSwitcher* carousel = CharacterSwitcher::Instance.Get()) {
        // Without a carousel the previously stored character is left as it was.
        engine::Prefs::SetInt(KEY_SELECTED_CHARACTER, carousel->CurrentIndex());
    }
    // Comes after the character is set, so the choice is saved before the scene load.
    engine::Prefs::Save();
    // Stops every tween and not just the camera's, so a carousel slide under way halts where it is
    // during the wait.
    Tweens::KillAll();
    StartRoutine(LoadRunAfterDelay());
}

engine::Routine InteractionController::LoadRunAfterDelay() {
    co_await engine::WaitSeconds(START_DELAY);
    GetEngine().LoadScene(scenes::RUN);
}
