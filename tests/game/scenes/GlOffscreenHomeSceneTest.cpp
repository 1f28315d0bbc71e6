// Draws the real home scene offscreen: the character stands in the middle of the view, and the
// shown menu covers it with its start button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/Window.h"
#include "engine/ui/UiRect.h"
#include "game/Interaction/InteractionController.h"
#include "game/scenes/Scenes.h"
#include "support/Picture.h"
#include "support/SceneTestContext.h"

using testsupport::Picture;

namespace {

class GlOffscreenHomeScene : public testsupport::SceneTestContext {};

TEST_F(GlOffscreenHomeScene, TheCharacterStandsInTheMiddleAndTheMenuCoversIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto window = engine::Window::Open(540, 960, "home scene check", true);
    if (!window) GTEST_SKIP() << "no GL context in this environment";
    {
        auto backend = engine::GlRenderBackend::Create(*window);
        ASSERT_TRUE(backend);
        LoadRealScene(scenes::HOME);
        Step(30);
        auto shoot = [&](const char* name) {
            backend->Render(E());
            const auto file = dataDir.Path() / name;
            EXPECT_TRUE(backend->WriteScreenshotPng(file));
            return Picture::Load(file);
        };
        // Lumeko's blue shirt, against the sky and the grass.
        auto shirt = [](Picture::Pixel p) { return p.b > 150 && p.r < 90 && p.g < 160; };
        std::optional<Picture> hidden = shoot("hidden.png");
        ASSERT_TRUE(hidden);
        const Picture::Region found = hidden->Find(shirt);
        EXPECT_GT(found.count, 2000);
        EXPECT_NEAR(found.x, 270, 30) << "in the middle of the view";

        InteractionController::Instance->ShowUI();
        Step(144);
        std::optional<Picture> shown = shoot("shown.png");
        ASSERT_TRUE(shown);
        engine::GameObject* start = E().FindPath("Canvas/MenuPanel/VLayout/StartButton");
        ASSERT_NE(start, nullptr);
        const engine::Vec2 c = engine::UiRect::ScreenRectOf(*start).Center();
        const Picture::Pixel p =
            shown->At(static_cast<int>(c.x) - 120, shown->height - static_cast<int>(c.y));
        EXPECT_GT(p.r, 200) << "the orange start button";
        EXPECT_LT(p.b, 80);

        // The current difficulty's button is faded, its text too: its brightest pixel (the
        // text's) is much darker than that of the button beside it.
        auto brightest = [&](const char* name) {
            engine::GameObject* go = E().FindPath(std::string("Canvas/MenuPanel/VLayout/") + name);
            const engine::UiRect::Rect r = engine::UiRect::ScreenRectOf(*go);
            int best = 0;
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
                for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                    const Picture::Pixel q = shown->At(x, shown->height - 1 - y);
                    best = std::max(best, q.r + q.g + q.b);
                }
            }
            return best;
        };
        EXPECT_GT(brightest("EasyBtn"), 700) << "white text";
        EXPECT_LT(brightest("NormalBtn"), brightest("EasyBtn") - 120) << "faded text";
    }
}

}  // namespace
