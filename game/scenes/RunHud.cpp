#include "scenes/RunHud.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

using engine::Vec2;

namespace scenes {

namespace {

engine::UiRect* Rect(engine::GameObject& go, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* rect = go.Add<engine::UiRect>();
    rect->SetAnchors(anchor, anchor);
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

engine::Label* AddLabel(engine::Engine& e, engine::Transform& parent, const char* name,
                        std::string text, float size, engine::TextAlign align) {
    engine::GameObject* go = e.CreateObject(name, &parent);
    go->Add<engine::UiRect>()->Stretch();
    auto* label = go->Add<engine::Label>();
    label->SetText(std::move(text));
    label->fontSize = size;
    label->alignment = align;
    return label;
}

}  // namespace

RunHud BuildRunHud(engine::Engine& e) {
    RunHud hud{};
    engine::GameObject* canvas = e.CreateObject("Canvas");
    canvas->SetLayer(5);
    canvas->Add<engine::Canvas>();
    canvas->Add<engine::UiRect>()->Stretch();

    engine::GameObject* top = e.CreateObject("TopBar", &canvas->transform);
    Rect(*top, {0.5f, 1}, {0.5f, 1}, {0, 0}, {540, 120});
    top->Add<engine::Image>()->color = {0, 0, 0, 0.25f};
    top->Get<engine::Image>()->raycastTarget = false;

    engine::GameObject* distance = e.CreateObject("DistanceText", &canvas->transform);
    Rect(*distance, {0.5f, 1}, {0.5f, 1}, {0, -18}, {420, 56});
    hud.distanceText = distance->Add<engine::Label>();
    hud.distanceText->SetText("0米 / 0米");
    hud.distanceText->fontSize = 40;

    engine::GameObject* coins = e.CreateObject("CoinText", &canvas->transform);
    Rect(*coins, {0, 1}, {0, 1}, {20, -74}, {300, 40});
    hud.coinText = coins->Add<engine::Label>();
    hud.coinText->fontSize = 30;
    hud.coinText->alignment = engine::TextAlign::MiddleLeft;
    hud.coinText->color = {1, 0.9f, 0.35f, 1};

    engine::GameObject* pause = e.CreateObject("PauseButton", &canvas->transform);
    Rect(*pause, {1, 1}, {1, 1}, {-16, -70}, {96, 44});
    auto* pauseImage = pause->Add<engine::Image>();
    pauseImage->color = {1, 1, 1, 0.85f};
    pauseImage->shape = engine::Image::Shape::Rounded;
    pause->Add<engine::Button>();
    AddLabel(e, pause->transform, "Text", "暂停", 26, engine::TextAlign::MiddleCenter)->color = {
        0.15f, 0.2f, 0.3f, 1};

    engine::GameObject* overlay = e.CreateObject("PauseOverlay", &canvas->transform);
    overlay->Add<engine::UiRect>()->Stretch();
    overlay->Add<engine::Image>()->color = {0.05f, 0.08f, 0.15f, 0.6f};
    overlay->Add<engine::Button>();
    AddLabel(e, overlay->transform, "Title", "暂停", 72, engine::TextAlign::MiddleCenter);
    engine::GameObject* hint = e.CreateObject("Hint", &overlay->transform);
    Rect(*hint, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -90}, {480, 50});
    auto* hintLabel = hint->Add<engine::Label>();
    hintLabel->SetText("点击屏幕继续");
    hintLabel->fontSize = 30;
    overlay->SetActive(false);
    hud.pauseOverlay = overlay;
    return hud;
}

}  // namespace scenes
