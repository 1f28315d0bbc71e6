/// The home menu around the 3D character: shows and hides it with the camera glide and the
/// drop-in, opens the shop and leaderboard popups, draws the progress labels, sells the shop's
/// items, sets the difficulty and starts a run.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenId.h"
#include "game/Parkour/Difficulty.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Label;
class Transform;
class UiRect;
}  // namespace engine

class InteractionController : public engine::Component {
public:
    /// The most recently created controller; never cleared, so test that it is alive.
    static inline engine::Ref<InteractionController> Instance;

    /// Mouse wheel steps are scaled by this before the show and hide tests.
    static constexpr float WHEEL_FACTOR = 0.6f;
    static constexpr float WHEEL_THRESHOLD = 0.01f;
    /// Vertical travel of a touch, in pixels, that shows (down) or hides (up) the menu.
    static constexpr float SWIPE_THRESHOLD = 50;
    static constexpr int TARGET_FRAME_RATE = 144;
    /// Scaled seconds between the start button and the run scene's load.
    static constexpr double START_DELAY = 0.3;
    static constexpr const char* KEY_SELECTED_CHARACTER = "SelectedCharacter";

    // 摄像机
    engine::Ref<engine::Transform> mainCamera;
    float cameraUpY = 5.5f;
    float cameraDownY = 1.2f;
    float moveDuration = 0.6f;
    engine::Ease moveEase = engine::Ease::OutCubic;

    // UI 面板
    engine::Ref<engine::CanvasGroup> uiPanel;

    // UI 元素
    engine::Ref<engine::Button> leaderboardButton;
    engine::Ref<engine::Label> highScoreText;
    engine::Ref<engine::Label> stoneCountText;
    engine::Ref<engine::Button> shopButton;
    engine::Ref<engine::GameObject> shopPanel;
    engine::Ref<engine::Button> shopCloseButton;
    engine::Ref<engine::Button> buyGlacinoButton;
    engine::Ref<engine::Button> buyOlvanetButton;
    engine::Ref<engine::Label> shopStatusText;
    engine::Ref<engine::Button> easyButton;
    engine::Ref<engine::Button> normalButton;
    engine::Ref<engine::Button> hardButton;
    engine::Ref<engine::Button> startButton;
    engine::Ref<engine::Label> difficultyLabel;
    engine::Ref<engine::Label> titleText;

    // 排行榜面板
    engine::Ref<engine::GameObject> leaderboardPanel;
    engine::Ref<engine::Button> lbCloseButton;

    // 商店
    engine::Ref<engine::Label> glacinoCountText;
    engine::Ref<engine::Label> glacinoPriceText;
    engine::Ref<engine::Label> olvanetPriceText;
    engine::Ref<engine::Button> buyFizzelButton;
    engine::Ref<engine::Label> fizzelCountText;
    engine::Ref<engine::Label> fizzelPriceText;

    // 入场动画
    engine::Ref<engine::UiRect> contentLayout;
    float dropDistance = 300;
    float dropDuration = 0.5f;
    engine::Ease dropEase = engine::Ease::OutBack;

    // 字体: the name of a font registered in the FontLibrary; empty means none is set.
    std::string uiFont;

    // 调试: 开发者用：运行时修改持有石头数，-1 表示不覆盖
    int debugStoneCount = -1;

    /// Redraws every label from the progress store.
    void RefreshUI();
    /// Stores the difficulty and redraws only the difficulty label and buttons.
    void SetDifficulty(Difficulty d);
    void OnBuyGlacino();
    void OnBuyFizzel();
    void OnBuyOlvanet();
    /// Spends an ice-cream item if held, stores the carousel's row and loads the run 0.3 s
    /// later. Only the first press counts until the scene changes.
    void OnStartParkour();

    /// Shows the menu: camera up, content dropping in. Nothing when already shown.
    void ShowUI();
    /// Hides the menu: camera down. Nothing when hidden or while a popup is open.
    void HideUI();
    bool IsMenuShown() const { return uiVisible; }

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void WireButtons();
    void ReadGestures();
    bool IsPopupOpen() const;
    void OpenLeaderboard();
    void OpenShop();
    void CloseShop();
    void CloseLeaderboard();
    void RefreshDifficulty();
    /// Puts `message` on the shop's status label when the scene has one.
    void ShowStatus(const std::string& message);
    /// Makes one font the font of every visible label and the only global fallback.
    void FixAllFonts();
    engine::Routine LoadRunAfterDelay();

    float touchStartY = 0;
    engine::Vec2 contentOriginalPos;
    bool uiVisible = false;
    engine::TweenId cameraTween = 0;
    bool startRequested = false;
};
