/*
 * Assembles the revive prompt and hands its pieces to a RevivePanel component. An outer holder
 * carries the component, and an inner root carries the dimmed picture, texts, buttons and video.
 * The same pointers go into the returned struct, so callers can reach the widgets without
 * searching by name.
 */
#include "game/scenes/RevivePanelUi.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "engine/video/VideoPlayer.h"
#include "game/Parkour/RevivePanel.h"
#include "game/scenes/RunDeath.h"
#include "game/scenes/Widgets.h"

namespace scenes {

namespace {
constexpr engine::Vec2 BUTTON_SIZE{320, 70};
}

RevivePanelUi BuildRevivePanel(engine::Engine& e, engine::Transform& canvas) {
    RevivePanelUi ui{};
    engine::GameObject* holder = FillingUiObject(e, "RevivePanel", canvas);
    // Kept apart from the holder so that hiding this root leaves the object with the component
    // active.
    engine::GameObject* root = FillingUiObject(e, "Panel", holder->transform);
    root->Add<engine::Image>()->color = {0.03f, 0.05f, 0.1f, 0.7f};
    engine::Transform& panel = root->transform;

    AddText(*UiObject(e, "Title", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {500, 70}),
            "是否复活?", 52);
    ui.countdownText = AddText(
        *UiObject(e, "Countdown", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {300, 90}), "", 72);
    ui.countdownText->color = {1, 0.85f, 0.3f, 1};
    ui.reviveButton =
        AddButton(e, "ReviveButton", panel, {.position = {0, -30}, .size = BUTTON_SIZE}, "复活",
                  {0.15f, 0.65f, 0.25f, 1});
    ui.giveUpButton =
        AddButton(e, "GiveUpButton", panel, {.position = {0, -120}, .size = BUTTON_SIZE}, "放弃",
                  {0.65f, 0.18f, 0.18f, 1});

    // Built after the texts and buttons, which makes the video the last child of the panel.
    ui.videoPlayer = BuildReviveVideo(e, panel, "VideoPanel");
    if (ui.videoPlayer) {
        ui.videoPanel = &ui.videoPlayer->Owner();
    } else {
        // Without a clip a plain black screen takes the video's place, under the same name and
        // also inactive. `videoPanel` is thus set in both cases, and only `videoPlayer` can be
        // nullptr.
        ui.videoPanel = FillingUiObject(e, "VideoPanel", panel);
        ui.videoPanel->Add<engine::Image>()->color = {0, 0, 0, 1};
        ui.videoPanel->SetActive(false);
    }

    ui.panel = holder->Add<RevivePanel>();
    ui.panel->panelRoot = root;
    ui.panel->reviveButton = ui.reviveButton;
    ui.panel->giveUpButton = ui.giveUpButton;
    ui.panel->countdownText = ui.countdownText;
    ui.panel->videoPanel = ui.videoPanel;
    ui.panel->videoPlayer = ui.videoPlayer;
    ui.panelRoot = root;
    return ui;
}

}  // namespace scenes
