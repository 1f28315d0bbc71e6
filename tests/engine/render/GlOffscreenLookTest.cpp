// How frames look beyond plain shapes: smooth edges, fog, cleanly faded meshes, shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "support/GlOffscreen.h"
#include "support/Picture.h"

using engine::Color;
using engine::GameObject;
using testsupport::Picture;

namespace {

class GlOffscreenLookTest : public testsupport::GlOffscreenTest {
protected:
    engine::RenderSettings& Settings() { return E().Get<engine::RenderSettings>(); }
    /// A wide slab that receives shadows and casts none.
    void Ground() {
        GameObject* ground = Cube({0, -0.1f, 0}, {0.8f, 0.8f, 0.8f, 1});
        ground->transform.SetLocalScale({30, 0.2f, 30});
        auto* renderer = ground->Get<engine::MeshRenderer>();
        renderer->castShadows = false;
        renderer->receiveShadows = true;
    }
};

using AntiAliasing = engine::RenderSettings::AntiAliasing;

TEST_F(GlOffscreenLookTest, SceneEdgesAreSmoothedByEitherMethodAndHardWhenOff) {
    MakeCamera()->background = {0, 0, 0, 1};
    // Turned about the view axis only: one flat-lit face with slanted edges on black.
    GameObject* cube = Cube({0, 0, 0}, {1, 0, 0, 1});
    cube->transform.SetEuler({0, 0, 20});
    cube->transform.SetLocalScale({2, 2, 2});
    struct Case {
        AntiAliasing mode;
        int samples;
    };
    const Case cases[] = {{AntiAliasing::EdgeFilter, 0},
                          {AntiAliasing::Off, 0},
                          {AntiAliasing::Multisample, 4},
                          {AntiAliasing::EdgeFilter, 0}};
    std::optional<int> face;
    for (Case c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Settings().antiAliasing = c.mode;
        Picture pic = Shoot();
        EXPECT_EQ(backend->LastFrame().antiAliasing, c.mode);
        EXPECT_EQ(backend->LastFrame().samples, c.samples);
        // The face's inside is left exactly as drawn, whichever the method.
        const int inside = pic.At(WIDTH / 2, HEIGHT / 2).r;
        ASSERT_GT(inside, 120);
        if (face) {
            EXPECT_EQ(inside, *face);
        }
        face = inside;
        const int partial =
            pic.Find([&](Picture::Pixel p) { return p.r > 12 && p.r < inside - 12; }).count;
        if (c.mode == AntiAliasing::Off) {
            EXPECT_LT(partial, 10);
        } else {
            EXPECT_GT(partial, 200) << "the four slanted edges are a few hundred pixels long";
        }
    }
}

TEST_F(GlOffscreenLookTest, UiShapesHaveSoftOutlinesAndWholePixelRectsStayCrisp) {
    MakeCamera()->background = {0, 0, 0, 1};
    GameObject* root = E().CreateObject("Canvas");
    root->Add<engine::Canvas>()->referenceResolution = {WIDTH, HEIGHT};
    root->Add<engine::UiRect>();
    auto place = [&](engine::Vec2 position, engine::Vec2 size, engine::Color color) {
        GameObject* go = E().CreateObject("Shape", &root->transform);
        auto* rect = go->Add<engine::UiRect>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->pivot = {0, 0};
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        auto* image = go->Add<engine::Image>();
        image->color = color;
        return image;
    };
    place({20, 20}, {100, 60}, {0, 1, 0, 1});
    place({20, 200}, {160, 160}, {1, 0, 0, 1})->shape = engine::Image::Shape::Circle;
    for (AntiAliasing mode : {AntiAliasing::EdgeFilter, AntiAliasing::Multisample}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Settings().antiAliasing = mode;
        Picture pic = Shoot();
        const auto partly = [](int v) { return v > 12 && v < 243; };
        EXPECT_EQ(pic.Find([&](Picture::Pixel p) { return partly(p.g); }).count, 0)
            << "the UI is drawn over the smoothed scene, not blurred with it";
        const int rim = pic.Find([&](Picture::Pixel p) { return partly(p.r); }).count;
        EXPECT_GT(rim, 250) << "about one soft pixel all round a circle 500 pixels long";
        EXPECT_LT(rim, 1500);
    }
}

TEST_F(GlOffscreenLookTest, FogTurnsDistantSurfacesIntoTheFogColour) {
    engine::Camera* camera = MakeCamera();
    camera->background = {0, 0, 0, 1};
    Settings().fog = {{0, 1, 0, 1}, 10, 20};
    struct Placed {
        const char* what;
        engine::Vec3 at;
        float size;
    };
    // Front faces 5.5, 14 and 33 units from the eye: before, inside and past the fog range.
    const Placed cubes[] = {
        {"near", {-1.5f, -1, 0}, 1}, {"middle", {0, 3, 9}, 2}, {"far", {6, 8, 30}, 6}};
    for (const Placed& c : cubes) {
        Cube(c.at, {1, 0, 0, 1})->transform.SetLocalScale({c.size, c.size, c.size});
    }
    auto pixelOf = [&](const Picture& pic, engine::Vec3 at) {
        engine::Vec3 p = camera->WorldToScreenPoint(at, WIDTH, HEIGHT);
        return pic.At(static_cast<int>(p.x), HEIGHT - 1 - static_cast<int>(p.y));
    };

    Picture pic = Shoot();
    Picture::Pixel near = pixelOf(pic, cubes[0].at);
    Picture::Pixel middle = pixelOf(pic, cubes[1].at);
    Picture::Pixel far = pixelOf(pic, cubes[2].at);
    EXPECT_GT(near.r, 150);
    EXPECT_LT(near.g, 5);
    EXPECT_GT(middle.r, 60);
    EXPECT_GT(middle.g, 60);
    EXPECT_LT(middle.r, 180);
    EXPECT_LT(middle.g, 180);
    EXPECT_LT(far.r, 4);
    EXPECT_GT(far.g, 250);

    Settings().fog.end = Settings().fog.start;  // off
    pic = Shoot();
    EXPECT_EQ(pixelOf(pic, cubes[2].at).g, 0);
    EXPECT_GT(pixelOf(pic, cubes[2].at).r, 150);
}

TEST_F(GlOffscreenLookTest, FadedMeshesShowOnlyTheirNearestSurface) {
    MakeCamera()->background = {0, 0, 0, 1};
    // Two parts of one half-faded figure: a red one in front of a larger blue one.
    Cube({0, 0, 0}, {1, 0, 0, 0.5f}, true);
    Cube({0, 0, 2}, {0, 0, 1, 0.5f}, true)->transform.SetLocalScale({3, 3, 3});
    // The same material at full alpha is solid.
    Cube({0, 2.6f, 0}, {0, 1, 0, 1}, true);

    Picture pic = Shoot();
    Picture::Pixel front = pic.At(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(front.r, 60);
    EXPECT_LT(front.b, 4) << "the blue part behind does not show through the red one";
    Picture::Pixel beside = pic.At(WIDTH / 2 + 40, HEIGHT / 2);
    EXPECT_GT(beside.b, 40) << "where it is nearest, the blue part blends in";
    EXPECT_LT(beside.b, 140);
    EXPECT_EQ(backend->LastFrame().transparent, 2);
    auto solid = engine::Camera::Main(E())->WorldToScreenPoint({0, 2.6f, 0}, WIDTH, HEIGHT);
    EXPECT_GT(pic.At(static_cast<int>(solid.x), HEIGHT - 1 - static_cast<int>(solid.y)).g, 150);
}

TEST_F(GlOffscreenLookTest, TheSunCastsShadowsAlongItsLightOntoTheGround) {
    engine::Camera* camera = MakeCamera({0, 12, 0});
    camera->Owner().transform.SetEuler({90, 0, 0});  // straight down, +z up the screen
    Settings().sunDirection = {0, -1, 0.5f};
    Ground();
    Cube({0, 2, 0}, {1, 0, 0, 1});
    // Its shadow lies 0.95 further along +z than the cube: centred on the ground at z = 0.95.
    auto groundAt = [&](const Picture& pic, float x, float z) {
        engine::Vec3 p = camera->WorldToScreenPoint({x, 0, z}, WIDTH, HEIGHT);
        return pic.At(static_cast<int>(p.x), HEIGHT - 1 - static_cast<int>(p.y)).g;
    };

    Picture pic = Shoot();
    const int shadowed = groundAt(pic, 0, 1.2f);
    EXPECT_LT(shadowed + 40, groundAt(pic, 0, -1.2f)) << "nothing shades the sun's side";
    EXPECT_LT(shadowed + 40, groundAt(pic, 2.5f, 1.2f)) << "beside the shadow";
    EXPECT_GT(backend->LastFrame().shadowCasters, 0);

    Settings().shadowDistance = 0;
    pic = Shoot();
    EXPECT_NEAR(groundAt(pic, 0, 1.2f), groundAt(pic, 2.5f, 1.2f), 2) << "shadows off";
    EXPECT_EQ(backend->LastFrame().shadowCasters, 0);
}

TEST_F(GlOffscreenLookTest, ShadowsTrailAMovedCasterByAFrameButNotAcrossARefreshedLook) {
    engine::Camera* camera = MakeCamera({0, 12, 0});
    camera->Owner().transform.SetEuler({90, 0, 0});
    Settings().sunDirection = {0, -1, 0.5f};
    Ground();
    GameObject* caster = Cube({-2, 2, 0}, {1, 0, 0, 1});
    // Where the cube's shadow falls on the ground when it stands at x (see the test above).
    auto shadedAt = [&](const Picture& pic, float x) {
        engine::Vec3 p = camera->WorldToScreenPoint({x, 0, 1.2f}, WIDTH, HEIGHT);
        const int g = pic.At(static_cast<int>(p.x), HEIGHT - 1 - static_cast<int>(p.y)).g;
        return g < 150;
    };
    struct Step {
        float moveTo;  // the caster's x before the frame
        bool refresh;  // the scene's look is refreshed, as a scene load does
        bool shadeOld, shadeNew;
    };
    const Step steps[] = {
        {-2, false, true, false},  // the first frame waits for its own map
        {2, false, true, false},   // moved: the shadow is the frame before's
        {2, false, false, true},   // and catches up a frame later
        {-2, true, true, false},   // a refreshed look never shades with a stale map
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.moveTo);
        caster->transform.SetPosition({step.moveTo, 2, 0});
        if (step.refresh) Settings().RefreshEnvironment();
        Picture pic = Shoot();
        EXPECT_EQ(shadedAt(pic, -2), step.shadeOld);
        EXPECT_EQ(shadedAt(pic, 2), step.shadeNew);
    }
}

TEST_F(GlOffscreenLookTest, AShadowEdgeFadesInOneEvenRampWithNoStepHalfwayAcrossIt) {
    engine::Camera* camera = MakeCamera({0, 12, 0});
    camera->Owner().transform.SetEuler({90, 0, 0});
    Settings().sunDirection = {0, -1, 0};
    Settings().antiAliasing = AntiAliasing::Off;
    // A coarse map, so one texel spans many pixels and the filter's shape shows.
    Settings().shadowMapSize = 64;
    Ground();
    Cube({0, 2, 0}, {1, 0, 0, 1})->transform.SetLocalScale({3, 1, 3});
    Shoot();  // the first frame waits for its own map
    const Picture pic = Shoot();

    // Across the shadow's left edge, along the row through its middle.
    const int row =
        HEIGHT - 1 - static_cast<int>(camera->WorldToScreenPoint({0, 0, 0}, WIDTH, HEIGHT).y);
    const int from = static_cast<int>(camera->WorldToScreenPoint({-4, 0, 0}, WIDTH, HEIGHT).x);
    const int to = static_cast<int>(camera->WorldToScreenPoint({-0.5f, 0, 0}, WIDTH, HEIGHT).x);
    const int lit = pic.At(from, row).g, shaded = pic.At(to, row).g;
    ASSERT_GT(lit, shaded + 40);
    // Within the ramp's middle part the brightness keeps falling: a filter with a gap in its
    // middle holds it at the halfway level for a texel, a stripe along every edge.
    int longestFlat = 0, flat = 0, previous = -1;
    for (int x = from; x <= to; ++x) {
        const int g = pic.At(x, row).g;
        const bool middle = g < lit - (lit - shaded) / 4 && g > shaded + (lit - shaded) / 4;
        flat = middle && g == previous ? flat + 1 : 0;
        longestFlat = std::max(longestFlat, flat);
        previous = g;
    }
    EXPECT_LE(longestFlat, 3);
}

}  // namespace
