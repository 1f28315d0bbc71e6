/*
 * Builds the speed display as a slider with a coloured fill and a separate number beside it, then
 * hands these to a SpeedBarUI component together with the pause controls. The HUD should exist
 * first, since its canvas and pause button are looked up by name.
 */
#include "game/scenes/SpeedBar.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiRect.h"
#include "game/Parkour/SpeedBarUI.h"
#include "game/scenes/RunHud.h"

namespace scenes {

SpeedBarUI* BuildSpeedBar(engine::Engine& e, const RunHud& hud) {
    engine::GameObject* pause = e.FindPath("Canvas/PauseButton");
    engine::GameObject* canvasObject = e.Find("Canvas");
    // Without a HUD the bar still gets a canvas of its own.
    if (!canvasObject) canvasObject = engine::MakeCanvas(e);
    engine::Transform& canvas = canvasObject->transform;

    engine::GameObject* bar =
        engine::UiObject(e, "SpeedBar", canvas, {0.5f, 1}, {0.5f, 1}, {-20, -134}, {300, 18});
    auto* back = bar->Add<engine::Image>();
    back->color = {0, 0, 0, 0.35f};
    back->shape = engine::Image::Shape::Rounded;
    back->cornerRadius = 9;
    back->raycastTarget = false;
    auto* slider = bar->Add<engine::Slider>();
    slider->interactable = false;  // it shows the speed; dragging it changes nothing

    engine::GameObject* fillObject = engine::FillingUiObject(e, "Fill", bar->transform);
    auto* fill = fillObject->Add<engine::Image>();
    fill->color = {0, 1, 0, 1};
    fill->shape = engine::Image::Shape::Rounded;
    fill->cornerRadius = 9;
    fill->raycastTarget = false;
    // Zero width at the start: both horizontal anchors sit on the left edge.
    fillObject->Get<engine::UiRect>()->anchorMax = {0, 1};

    // The bar spans x -170 to 130 from the canvas centre, so the number starts 10 to its right.
    // Both are centred at y -143.
    engine::GameObject* number =
        engine::UiObject(e, "SpeedText", canvas, {0.5f, 1}, {0, 1}, {140, -124}, {80, 38});
    auto* label = engine::AddText(*number, "0", 28, engine::TextAlign::MiddleLeft);

    auto* speedBar = bar->Add<SpeedBarUI>();
    speedBar->speedSlider = slider;
    speedBar->speedFill = fill;
    speedBar->speedLabel = label;
    // With no pause button found, the component's field keeps its default.
    if (pause) speedBar->pauseButton = pause->Get<engine::Button>();
    speedBar->pausePanel = hud.pauseOverlay;
    return speedBar;
}

}  // namespace scenes
