/// The home menu panel: progress labels, difficulty buttons, the shop, leaderboard and start
/// buttons and the redeem field, all inside the content rectangle "VLayout" that drops in.
#pragma once

namespace engine {
class Button;
class CanvasGroup;
class Engine;
class GameObject;
class Label;
class Transform;
class UiRect;
}  // namespace engine

namespace scenes {

struct HomeMenu {
    engine::CanvasGroup* panel;
    engine::UiRect* content;
    engine::Label* titleText;
    engine::Label* highScoreText;
    engine::Label* stoneCountText;
    engine::Label* difficultyLabel;
    engine::Button* easyButton;
    engine::Button* normalButton;
    engine::Button* hardButton;
    engine::Button* shopButton;
    engine::Button* leaderboardButton;
    engine::Button* startButton;
    /// "CodeInput" with its input field and "RedeemBtn": wired by the redeem code service.
    engine::GameObject* codeInput;
    engine::Button* redeemButton;
};

/// Builds "MenuPanel" (with "VLayout") under `canvas`; the labels start empty.
HomeMenu BuildHomeMenu(engine::Engine& e, engine::Transform& canvas);

}  // namespace scenes
