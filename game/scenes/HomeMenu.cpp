/*
 * Builds the home menu's widgets under a given canvas and hands back raw pointers to them; no
 * click handlers are attached here. A translucent full-size panel carries the canvas group, and
 * inside it one 500 by 750 column holds the labels, buttons and redeem field. Positions in the
 * column are measured from its top, so moving that single rectangle moves all the content. Of the
 * text lines only the title is filled; the others stay empty until the menu's controller writes
 * them.
 */
#include "game/scenes/HomeMenu.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiRect.h"
#include "game/scenes/TextField.h"
#include "game/scenes/Widgets.h"

using engine::Color;
using engine::Vec2;

namespace scenes {

namespace {

constexpr Color BUTTON_BLUE{0.2f, 0.5f, 0.95f, 1};
constexpr Color BUTTON_ORANGE{1, 0.6f, 0.1f, 1};
constexpr Color DIFFICULTY_GREY{0.35f, 0.42f, 0.55f, 1};

/// A row of the content column, `y` units below its top.
Place Row(float y, float width, float height, float x = 0) {
    // Anchor and pivot are both the top centre, so `y` leads to the row's upper edge and `x`
    // shifts its centre. Row(310, 140, 64, -155) covers x -225 to -85 and 310 to 374 below the
    // top.
    return {{0.5f, 1}, {0.5f, 1}, {x, -y}, {width, height}};
}

engine::Label* AddLine(engine::Engine& e, const char* name, engine::Transform& parent, float y,
                       float size) {
    // The box is 14 units taller than the font: the title at 20 with size 72 ends at 106, clear of
    // the next line at 130.
    const Place at = Row(y, 460, size + 14);
    return engine::AddText(
        *engine::UiObject(e, name, parent, at.anchor, at.pivot, at.position, at.size), "", size);
}

engine::GameObject* BuildCodeInput(engine::Engine& e, engine::Transform& parent, float y) {
    const TextFieldLook look{.frame = {1, 1, 1, 0.92f},
                             .focusedFrame = {1, 0.95f, 0.72f, 1},
                             .text = {0.2f, 0.22f, 0.28f, 1},
                             .fontSize = 26};
    // The field spans x -225 to 65, which leaves 20 units before the redeem button's left edge at
    // 85.
    return &AddTextField(e, "CodeInput", parent, Row(y, 290, 64, -80), look, "输入兑换码", 32)
                ->Owner();
}

}  // namespace

HomeMenu BuildHomeMenu(engine::Engine& e, engine::Transform& canvas) {
    HomeMenu menu{};
    engine::GameObject* panel = engine::FillingUiObject(e, "MenuPanel", canvas);
    menu.panel = panel->Add<engine::CanvasGroup>();
    panel->Add<engine::Image>()->color = {0.05f, 0.08f, 0.18f, 0.55f};

    const Place column{{0.5f, 1}, {0.5f, 1}, {0, -70}, {500, 750}};
    engine::GameObject* layout = engine::UiObject(e, "VLayout", panel->transform, column.anchor,
                                                  column.pivot, column.position, column.size);
    menu.content = layout->Get<engine::UiRect>();
    engine::Transform& c = layout->transform;
    // The backdrop matches the column's size; as a raycast target it would take pointer hits
    // itself.
    AddPanel(e, "Card", c, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, column.size}, {1, 1, 1, 0.12f})
        ->raycastTarget = false;

    menu.titleText = AddLine(e, "TitleText", c, 20, 72);
    menu.titleText->SetText("跑酷");
    menu.highScoreText = AddLine(e, "HighScoreText", c, 130, 38);
    menu.stoneCountText = AddLine(e, "StoneCountText", c, 185, 38);
    menu.stoneCountText->color = {1, 0.9f, 0.35f, 1};
    menu.difficultyLabel = AddLine(e, "DifficultyLabel", c, 255, 32);

    menu.easyButton = AddButton(e, "EasyBtn", c, Row(310, 140, 64, -155), "简单", DIFFICULTY_GREY);
    menu.normalButton = AddButton(e, "NormalBtn", c, Row(310, 140, 64), "正常", DIFFICULTY_GREY);
    menu.hardButton = AddButton(e, "HardBtn", c, Row(310, 140, 64, 155), "困难", DIFFICULTY_GREY);

    menu.shopButton = AddButton(e, "ShopBtn", c, Row(410, 215, 80, -118), "商店", BUTTON_BLUE, 34);
    menu.leaderboardButton =
        AddButton(e, "LeaderboardBtn", c, Row(410, 215, 80, 118), "排行榜", BUTTON_BLUE, 34);

    menu.codeInput = BuildCodeInput(e, c, 520);
    menu.redeemButton = AddButton(e, "RedeemBtn", c, Row(520, 140, 64, 155), "兑换", BUTTON_BLUE);

    // The lowest row ends at 615 + 110 = 725, inside the column's 750.
    menu.startButton =
        AddButton(e, "StartButton", c, Row(615, 320, 110), "开始游戏", BUTTON_ORANGE, 48);
    return menu;
}

}  // namespace scenes
