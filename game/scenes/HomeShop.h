/// The shop popup: the ice-cream and soda items and the penguin skin with their counts, prices
/// and buy buttons, a status line, and a title bar that drags the popup.
#pragma once

namespace engine {
class Button;
class Engine;
class GameObject;
class Label;
class Transform;
}  // namespace engine

namespace scenes {

struct HomeShop {
    engine::GameObject* panel;
    engine::Button* closeButton;
    engine::Button* buyGlacinoButton;
    engine::Button* buyFizzelButton;
    engine::Button* buyOlvanetButton;
    engine::Label* glacinoCountText;
    engine::Label* glacinoPriceText;
    engine::Label* fizzelCountText;
    engine::Label* fizzelPriceText;
    engine::Label* olvanetPriceText;
    engine::Label* shopStatusText;
};

/// Builds "ShopPanel" (active; the menu closes it at its start) with "TitleBar/SClose".
HomeShop BuildHomeShop(engine::Engine& e, engine::Transform& canvas);

}  // namespace scenes
