/*
 * Drags panels by their title bars with scripted mouse input and checks where they end up. The
 * fixture builds a small canvas with a panel, a bar carrying DragPanel, a close button on the bar
 * and a second object beside the panel. A drag is written as an input script in screen pixels,
 * while panel positions are read back in canvas units, so results include both the drag speed and
 * the canvas scale. The last test repeats the idea on the shop panel of the real home scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "HomeFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiRect.h"
#include "game/Interaction/DragPanel.h"
#include "support/SceneTestContext.h"

using engine::GameObject;
using engine::Vec2;

namespace {

// Formats a point as the two space-separated numbers that the mouse lines of an input script take.
std::string At(Vec2 p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

class InteractionDrag : public testsupport::SceneTestContext {
protected:
    InteractionDrag() {
        engine::Transform& canvas = engine::MakeCanvas(E())->transform;
        panel =
            engine::UiObject(E(), "Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 400});
        panel->Add<engine::Image>();
        GameObject* bar = engine::UiObject(E(), "TitleBar", panel->transform, {0.5f, 1}, {0.5f, 1},
                                           {0, 0}, {200, 80});
        bar->Add<engine::Image>();
        bar->Add<DragPanel>();
        GameObject* close =
            engine::UiObject(E(), "Close", bar->transform, {1, 1}, {1, 1}, {0, 0}, {80, 80});
        close->Add<engine::Image>();
        close->Add<engine::Button>();
        // The text takes raycasts, so a press in the middle of the button hits this child and not
        // the button's own image.
        engine::AddText(*engine::UiObject(E(), "Text", close->transform, {0.5f, 0.5f}, {0.5f, 0.5f},
                                          {0, 0}, {30, 30}),
                        "X", 30)
            ->raycastTarget = true;
        // Created after the panel, so it is the later sibling and the panel has somewhere to rise
        // from when dragged.
        other =
            engine::UiObject(E(), "Other", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
        Step();
    }
    Vec2 PanelPos() const { return panel->Get<engine::UiRect>()->anchoredPosition; }
    bool PanelOnTop() const {
        return panel->transform.Parent()->Children().back() == &panel->transform;
    }
    /// Presses on `from`, moves 20 px right (the drag begins there), then by `travel` more.
    void Drag(Vec2 from, Vec2 travel, Vec2 back = {}) {
        // The first 20 px only start the drag and do not count as travel. The pointer then goes to
        // begin + travel and is released at begin + back, so a caller who wants the panel to stay
        // moved passes the same vector twice.
        const Vec2 begin = from + Vec2{20, 0};
        Play("1 mouse down " + At(from) + "\n2 mouse move " + At(begin) + "\n3 mouse move " +
             At(begin + travel) + "\n4 mouse move " + At(begin + back) + "\n5 mouse up " +
             At(begin + back));
        // Five script frames and one more for the result to settle.
        Step(6);
    }
    Vec2 Centre(const char* path) {
        return engine::UiRect::ScreenRectOf(*E().FindPath(path)).Center();
    }

    GameObject* panel = nullptr;
    GameObject* other = nullptr;
};

TEST_F(InteractionDrag, TheTitleBarMovesThePanelByThePointersTravelTimesTheSpeed) {
    ASSERT_FALSE(PanelOnTop());
    const Vec2 start = PanelPos();
    // The close button covers the right 80 of the bar's 200 units, from 20 right of the centre on.
    // Starting 60 to the left keeps the press and the 20 px move off it.
    const Vec2 bar = Centre("Canvas/Panel/TitleBar") - Vec2{60, 0};
    Drag(bar, {100, -40}, {100, -40});
    // The speed is 1.5, so a travel of (100, -40) moves the panel by (150, -60).
    EXPECT_EQ(PanelPos(), start + (Vec2{150, -60}));
    EXPECT_TRUE(PanelOnTop());

    // The bar's centre is looked up again because it moved along with the panel.
    Drag(Centre("Canvas/Panel/TitleBar") - Vec2{60, 0}, {70, 30});
    EXPECT_EQ(PanelPos(), start + (Vec2{150, -60})) << "back to where that drag began";
}

TEST_F(InteractionDrag, ADragStartingOnAButtonLeavesThePanel) {
    struct Case {
        const char* path;
        Vec2 offset;  // from the centre of the object at path
    };
    // The button reaches 40 units from its centre and the text 15, so an offset of -30 hits the
    // button's image and 0 hits the text.
    for (const Case& c : {Case{"Canvas/Panel/TitleBar/Close", {-30, 0}},
                          Case{"Canvas/Panel/TitleBar/Close/Text", {0, 0}}}) {
        const char* path = c.path;
        Drag(Centre(path) + c.offset, {100, -40}, {100, -40});
        EXPECT_EQ(PanelPos(), (Vec2{0, 0})) << path;
        EXPECT_FALSE(PanelOnTop()) << path;
    }
}

TEST_F(InteractionDrag, TheTitleBarStaysOnTheCanvas) {
    struct Case {
        const char* what;
        engine::ScreenState screen;
        Vec2 travel;    // pointer pixels after the drag began
        Vec2 panelPos;  // where the panel ends, in canvas units
    };
    // The bar is 200 x 80 units on top of the 400-unit panel, which starts in the middle.
    const Case cases[] = {
        {"far right", {540, 960}, {400, 0}, {170, 0}},
        {"far left", {540, 960}, {-400, -30}, {-170, -45}},
        {"far up", {540, 960}, {10, 500}, {15, 280}},
        {"far down: the bar at the bottom", {540, 960}, {0, -900}, {0, -600}},
        {"at twice the scale, pixels are halved", {1080, 1920}, {600, 0}, {170, 0}},
        {"a landscape window has room to the side", {1400, 800}, {900, 0}, {740, 0}},
    };
    for (const Case& c : cases) {
        // The screen and the panel are set before the bar's centre is read, since both change
        // where the bar lies in pixels.
        E().screen = c.screen;
        panel->Get<engine::UiRect>()->anchoredPosition = {};
        // On the 540-unit canvas, 400 px would give 600 units, but the bar stops at 270 - 100 =
        // 170. Downwards its lower edge is 120 above the panel's centre, so the panel stops at
        // -480 - 120 = -600. In the 1400x800 window the height maps to 960 units and the width to
        // 1680, which leaves 840 - 100 = 740.
        Drag(Centre("Canvas/Panel/TitleBar") - Vec2{60, 0}, c.travel, c.travel);
        EXPECT_NEAR(PanelPos().x, c.panelPos.x, 1e-3f) << c.what;
        EXPECT_NEAR(PanelPos().y, c.panelPos.y, 1e-3f) << c.what;
    }
}

using ShopDrag = HomeTest;

TEST_F(ShopDrag, AShopThrownOffScreenKeepsItsTitleBarInReachAndCloses) {
    LoadHome();
    ShowMenu();
    ASSERT_TRUE(Click(std::string(MENU) + "ShopBtn"));
    GameObject* bar = E().FindPath("Canvas/ShopPanel/TitleBar");
    ASSERT_TRUE(bar);
    // Grab the bar left of its close button and fling it to the bottom-right corner.
    const Vec2 from = engine::UiRect::ScreenRectOf(*bar).Center() - Vec2{100, 0};
    // The release point lies outside the 540x960 screen on both axes, so without a limit the bar
    // would leave with it.
    Play("1 mouse down " + At(from) + "\n2 mouse move " + At(from + Vec2{20, 0}) +
         "\n3 mouse move 900 -700\n4 mouse up 900 -700");
    Step(5);
    const engine::UiRect::Rect r = engine::UiRect::ScreenRectOf(*bar);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.width, 540);
    EXPECT_LE(r.y + r.height, 960);
    ASSERT_TRUE(Click("Canvas/ShopPanel/TitleBar/SClose"));
    EXPECT_FALSE(Menu().shopPanel->ActiveSelf()) << "closed from where it was thrown";
}

}  // namespace
