/*
 * Builds the run's canvas in code and hands back the three objects that change during play. The
 * other widgets stay out of RunHud, so code that needs the pause button has to find it by its
 * object name.
 */
#include "game/scenes/RunHud.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiRect.h"
#include "game/scenes/Widgets.h"

using engine::TextAlign;

namespace scenes {

RunHud BuildRunHud(engine::Engine& e) {
    RunHud hud{};
    engine::Transform& canvas = MakeCanvas(e)->transform;

    engine::GameObject* top = UiObject(e, "TopBar", canvas, {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, 120});
    // Across the whole top edge, however wide the window is.
    top->Get<engine::UiRect>()->SetAnchors({0, 1}, {1, 1});
    auto* bar = top->Add<engine::Image>();
    bar->color = {0, 0, 0, 0.25f};
    // The bar is only a backdrop, so it must not catch clicks meant for what lies beneath it.
    bar->raycastTarget = false;

    hud.distanceText =
        AddText(*UiObject(e, "DistanceText", canvas, {0.5f, 1}, {0.5f, 1}, {0, -18}, {420, 56}),
                "0米 / 0米", 40);
    // Rows are stacked from the top edge: the distance text spans 18 to 74, the coins 74 to 114,
    // both inside the 120-high bar.
    hud.coinText = AddText(*UiObject(e, "CoinText", canvas, {0, 1}, {0, 1}, {20, -74}, {300, 40}),
                           "", 30, TextAlign::MiddleLeft);
    hud.coinText->color = {1, 0.9f, 0.35f, 1};

    AddButton(e, "PauseButton", canvas,
              {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-16, -70}, .size = {96, 44}}, "暂停",
              {1, 1, 1, 0.85f}, 26, {0.15f, 0.2f, 0.3f, 1});

    engine::GameObject* overlay = FillingUiObject(e, "PauseOverlay", canvas);
    overlay->Add<engine::Image>()->color = {0.05f, 0.08f, 0.15f, 0.6f};
    // The button covers the whole overlay, so a click anywhere on it counts; no handler is
    // attached here.
    overlay->Add<engine::Button>();
    AddText(*FillingUiObject(e, "Title", overlay->transform), "暂停", 72);
    AddText(
        *UiObject(e, "Hint", overlay->transform, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -90}, {480, 50}),
        "点击屏幕继续", 30);
    overlay->SetActive(false);
    hud.pauseOverlay = overlay;
    return hud;
}

}  // namespace scenes
