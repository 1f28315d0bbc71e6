/*
 * Builds the shop popup from one repeated item row and gathers its widgets in a HomeShop. AddItem
 * makes a row's texts and buy button and returns them as an ItemRow, and BuildHomeShop then copies
 * each row's pointers to the fields of that item. Counts, prices and the status line start empty,
 * and the buttons have no action yet: whoever receives the struct fills and wires them.
 */
#include "game/scenes/HomeShop.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "game/Interaction/DragPanel.h"
#include "game/scenes/Widgets.h"

using engine::TextAlign;

namespace scenes {

namespace {

constexpr engine::Color BUY_GREEN{0.2f, 0.72f, 0.35f, 1};

// What AddItem hands back for one row. The count is null for an item that is owned or not, such as
// the penguin skin, so test it before use.
struct ItemRow {
    engine::Label* count;
    engine::Label* price;
    engine::Button* buy;
};

engine::Label* AddRowText(engine::Engine& e, const char* name, engine::Transform& row, float x,
                          float y, float width, float size) {
    // Placed from the row's top left corner, so x goes right and a negative y goes down. The box
    // is 12 units taller than the text.
    engine::GameObject* go =
        engine::UiObject(e, name, row, {0, 1}, {0, 1}, {x, y}, {width, size + 12});
    return engine::AddText(*go, "", size, TextAlign::MiddleLeft);
}

/// One item: its name, held count (when it has one), price and buy button.
ItemRow AddItem(engine::Engine& e, engine::Transform& panel, const char* rowName, float y,
                const char* title, const char* countName, const char* priceName,
                const char* buyName) {
    engine::Transform& row =
        AddPanel(e, rowName, panel, {{0.5f, 1}, {0.5f, 1}, {0, -y}, {420, 110}}, {1, 1, 1, 0.1f})
            ->Owner()
            .transform;
    // A 28-unit text gets a box 40 high, from 12 to 52 below the row's top; the second line starts
    // at 56 and so stays clear of it.
    AddRowText(e, "Name", row, 18, -12, 270, 28)->SetText(title);
    ItemRow item{};
    // Without a name for it no count label is made, and the null from the braces above stays. The
    // price keeps its x of 150 either way, so prices line up across the rows.
    if (countName) item.count = AddRowText(e, countName, row, 18, -56, 130, 26);
    item.price = AddRowText(e, priceName, row, 150, -56, 130, 26);
    item.price->color = {1, 0.9f, 0.35f, 1};
    // Sits 14 units in from the right edge of the 420-wide row and so starts at x 286, just past
    // the price, which ends at 280.
    item.buy =
        AddButton(e, buyName, row, {{1, 0.5f}, {1, 0.5f}, {-14, 0}, {120, 64}}, "购买", BUY_GREEN);
    return item;
}

}  // namespace

HomeShop BuildHomeShop(engine::Engine& e, engine::Transform& canvas) {
    HomeShop shop{};
    engine::Image* body =
        AddPanel(e, "ShopPanel", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 640}},
                 {0.12f, 0.16f, 0.28f, 1});
    // The panel is returned as its object and not as its image, so that the whole popup can be
    // switched on and off.
    shop.panel = &body->Owner();
    engine::Transform& p = shop.panel->transform;

    // The bar takes the top 76 units, and the first item starts at 96.
    engine::Image* bar = AddPanel(e, "TitleBar", p, {{0.5f, 1}, {0.5f, 1}, {0, 0}, {460, 76}},
                                  {0.2f, 0.5f, 0.95f, 1});
    bar->Owner().Add<DragPanel>();
    engine::AddText(*engine::FillingUiObject(e, "Title", bar->Owner().transform), "商店", 38);
    // A child of the bar, so its path from the panel is "TitleBar/SClose"; moving it to another
    // parent would break a lookup by that path.
    shop.closeButton =
        AddButton(e, "SClose", bar->Owner().transform, {{1, 0.5f}, {1, 0.5f}, {-10, 0}, {60, 56}},
                  "X", {0.9f, 0.3f, 0.3f, 1});

    // Rows are 110 high and 126 apart, which leaves gaps of 16. The third ends at 458, while the
    // status line begins at 540 of the panel's 640, so a fourth row at 474 would end at 584 and
    // run into it.
    const ItemRow glacino = AddItem(e, p, "GlacinoItem", 96, "冰淇淋（双倍分数）",
                                    "GlacinoCountText", "GlacinoPriceText", "BuyGlacinoBtn");
    const ItemRow fizzel = AddItem(e, p, "FizzelItem", 222, "汽水（额外复活）", "FizzelCountText",
                                   "FizzelPriceText", "BuyFizzelBtn");
    const ItemRow olvanet = AddItem(e, p, "OlvanetItem", 348, "企鹅 Olvanet", nullptr,
                                    "OlvanetPriceText", "BuyOlvanetBtn");
    shop.glacinoCountText = glacino.count;
    shop.glacinoPriceText = glacino.price;
    shop.buyGlacinoButton = glacino.buy;
    shop.fizzelCountText = fizzel.count;
    shop.fizzelPriceText = fizzel.price;
    shop.buyFizzelButton = fizzel.buy;
    shop.olvanetPriceText = olvanet.price;
    shop.buyOlvanetButton = olvanet.buy;

    shop.shopStatusText = engine::AddText(
        *engine::UiObject(e, "ShopStatusText", p, {0.5f, 0}, {0.5f, 0}, {0, 40}, {420, 60}), "",
        30);
    return shop;
}

}  // namespace scenes
