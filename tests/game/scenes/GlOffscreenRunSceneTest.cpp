// Draws the real run scene offscreen and checks the picture has a world and a readable HUD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/core/Engine.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/Window.h"
#include "engine/ui/UiRect.h"
#include "game/scenes/Scenes.h"
#include "support/Picture.h"
#include "support/SceneTestContext.h"

using testsupport::Picture;

namespace {

class GlOffscreenRunScene : public testsupport::SceneTestContext {};

TEST_F(GlOffscreenRunScene, RunSceneShowsManyColoursAndTheScoreText) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto window = engine::Window::Open(540, 960, "run scene check", true);
    if (!window) GTEST_SKIP() << "no GL context in this environment";
    {
        auto backend = engine::GlRenderBackend::Create(*window);
        ASSERT_TRUE(backend);
        LoadRealScene(scenes::RUN);
        Step(144);
        backend->Render(E());
        const auto file = dataDir.Path() / "run.png";
        ASSERT_TRUE(backend->WriteScreenshotPng(file));
        std::optional<Picture> pic = Picture::Load(file);
        ASSERT_TRUE(pic);
        ASSERT_EQ(pic->width, 540);
        ASSERT_EQ(pic->height, 960);

        std::set<int> colours;
        for (int y = 0; y < pic->height; y += 2) {
            for (int x = 0; x < pic->width; x += 2) {
                const Picture::Pixel p = pic->At(x, y);
                colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
            }
        }
        EXPECT_GE(colours.size(), 30u) << "sky, road, runner, pick-ups and houses";

        engine::GameObject* label = E().FindPath("Canvas/DistanceText");
        ASSERT_NE(label, nullptr);
        const engine::UiRect::Rect r = engine::UiRect::ScreenRectOf(*label);
        int bright = 0, dark = 0;
        for (int y = static_cast<int>(pic->height - r.y - r.height); y < pic->height - r.y; ++y) {
            for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x) {
                const Picture::Pixel p = pic->At(x, y);
                if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
                if (p.r < 150) ++dark;
            }
        }
        EXPECT_GT(bright, 300) << "the score text is drawn in white";
        EXPECT_GT(dark, bright) << "over the darker bar, not a white block";
    }
}

}  // namespace
