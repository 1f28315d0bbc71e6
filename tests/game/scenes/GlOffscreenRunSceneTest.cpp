// Draws the real run scene offscreen and checks the picture has a world, a readable HUD and
// the runner's shadow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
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
                // Keeps the top four bits of each channel, so nearly equal shades count as one
                // colour: (200, 100, 50) becomes 12, 6, 3, packed as 0xC63. Smooth shading alone
                // therefore adds few entries.
                colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
            }
        }
        EXPECT_GE(colours.size(), 30u) << "sky, road, runner, pick-ups and houses";

        engine::GameObject* label = E().FindPath("Canvas/DistanceText");
        ASSERT_NE(label, nullptr);
        const engine::UiRect::Rect r = engine::UiRect::ScreenRectOf(*label);
        int bright = 0, dark = 0;
        // The label's rect is measured from the bottom of the screen, the picture's rows from the
        // top. A rect with y 900 and height 40 covers rows 20 to 59 of the 960.
        for (int y = static_cast<int>(pic->height - r.y - r.height); y < pic->height - r.y; ++y) {
            for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x) {
                const Picture::Pixel p = pic->At(x, y);
                // Pixels that are neither near white nor low in red, such as the soft edges of
                // letters, count for neither side.
                if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
                if (p.r < 150) ++dark;
            }
        }
        EXPECT_GT(bright, 300) << "the score text is drawn in white";
        EXPECT_GT(dark, bright) << "over the darker bar, not a white block";

        // The runner's shadow: road just off its feet along the sunlight is darker than the
        // road the same distance towards the sun. Only grey pixels count, so the runner's
        // own clothes, where they hide the road, are left out.
        const engine::GameObject* runner = E().FindWithTag("Player");
        ASSERT_NE(runner, nullptr);
        const engine::Vec3 feet = runner->transform.Position();
        const engine::Vec3 sun = E().Get<engine::RenderSettings>().sunDirection;
        // The sideways travel of the light for each unit it drops, so a point k above the feet
        // throws its shadow at feet + along * k. A sun direction of (0.5, -1, 0.5) gives (0.5, 0,
        // 0.5). The light must point downwards: with sun.y at 0 this would divide by zero.
        const engine::Vec3 along{sun.x / -sun.y, 0, sun.z / -sun.y};
        const engine::Camera* camera = engine::Camera::Main(E());
        // Positive k looks along the light, where the shadow falls, and negative k looks towards
        // the sun. The result is -1 where the pixel is not grey.
        auto roadBrightness = [&](float k) {
            const engine::Vec3 ground{feet.x + along.x * k, 0, feet.z + along.z * k};
            const engine::Vec3 s = camera->WorldToScreenPoint(ground, 540, 960);
            const Picture::Pixel p =
                pic->At(static_cast<int>(s.x), pic->height - 1 - static_cast<int>(s.y));
            // Grey means the channels lie close together: (120, 125, 130) has a spread of 10 and
            // gives 125, while (40, 60, 150) has 110 and is rejected.
            const int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
            return spread < 25 ? (p.r + p.g + p.b) / 3 : -1;
        };
        // The start values make a lack of samples fail: with no grey pixel on the shadow side, 255
        // * 4 exceeds any brightness times 3. On the sunny side a rejected -1 can never win the
        // maximum, so it needs no filter.
        int darkestUnder = 255, brightestBeside = 0;
        for (float k = 0.3f; k <= 1.8f; k += 0.1f) {
            if (int b = roadBrightness(k); b >= 0) darkestUnder = std::min(darkestUnder, b);
            brightestBeside = std::max(brightestBeside, roadBrightness(-k));
        }
        // Asks for a shadow below three quarters of the sunlit brightness in whole numbers:
        // against a road of 160 it must be under 120.
        EXPECT_LT(darkestUnder * 4, brightestBeside * 3)
            << "shadow " << darkestUnder << ", sunlit road " << brightestBeside;
    }
}

}  // namespace
