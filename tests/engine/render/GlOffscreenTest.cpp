/*
 * Draws small scenes with the GL backend in an offscreen window and checks them in two ways: by
 * the colours in a screenshot and by the counters the backend keeps for its last frame. The shared
 * fixture supplies the camera, cubes and screenshots for the drawing tests. The later tests open
 * windows of their own, to check event polling, a backend left without its window, and the
 * fallback to the offscreen driver. Where no GL context can be made, those window tests skip
 * instead of failing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/Window.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "support/GlOffscreen.h"
#include "support/Picture.h"
#include "support/SceneTestContext.h"

using engine::Color;
using engine::GameObject;
using engine::GlRenderBackend;
using engine::Material;
using engine::Vec3;

namespace {

using testsupport::GlOffscreenTest;
using testsupport::Picture;
constexpr int WIDTH = GlOffscreenTest::WIDTH;
constexpr int HEIGHT = GlOffscreenTest::HEIGHT;

// Shading darkens a face, so the main channel may drop to 91 while the other two must stay under
// 30: 120, 0, 0 passes, and white fails on its green.
bool Reddish(Picture::Pixel p) {
    return p.r > 90 && p.g < 30 && p.b < 30;
}
bool Bluish(Picture::Pixel p) {
    return p.b > 90 && p.r < 30 && p.g < 30;
}
// Compares a byte pixel with a float colour, rounding to the nearest byte and ignoring alpha. For
// example 0.5 becomes 128, so with the default tolerance 125 to 131 pass.
bool Near(Picture::Pixel p, Color c, int tolerance = 3) {
    auto close = [&](int v, float f) {
        return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= tolerance;
    };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

TEST_F(GlOffscreenTest, DrawsARedCubeAndABlueSphereOverTheBackground) {
    engine::Camera* camera = MakeCamera();
    Cube({-1, 1, 0}, {1, 0, 0, 1});
    GameObject* ball = engine::CreatePrimitive(E(), engine::PrimitiveShape::Sphere, "Ball", nullptr,
                                               Material::Make("Blue", {0, 0, 1, 1}));
    ball->transform.SetPosition({1, -1, 0});
    ball->transform.SetLocalScale({1.5f, 1.5f, 1.5f});

    Picture pic = Shoot();
    ASSERT_EQ(pic.width, WIDTH);
    ASSERT_EQ(pic.height, HEIGHT);
    Picture::Region red = pic.Find(Reddish);
    Picture::Region blue = pic.Find(Bluish);
    // The background is read from the camera instead of being written out here, so the test holds
    // if its default changes.
    Picture::Region sky = pic.Find([&](Picture::Pixel p) { return Near(p, camera->background); });
    EXPECT_GT(red.count, 500);
    EXPECT_GT(blue.count, 500);
    EXPECT_GT(sky.count, WIDTH * HEIGHT / 2);
    // +x is screen right and +y is screen up (the file's rows run top down).
    EXPECT_LT(red.x, blue.x);
    EXPECT_LT(red.y, blue.y);
    EXPECT_EQ(E().screen.width, WIDTH);
    EXPECT_EQ(E().screen.height, HEIGHT);

    // Lit by the sun: the front face (facing the camera) and the bottom face (in shadow,
    // ambient only) come out in different shades.
    Picture::Region bright = pic.Find([](Picture::Pixel p) { return Reddish(p) && p.r > 180; });
    // The two ranges cannot overlap: dim takes reds from 91 to 129 and bright those from 181 up,
    // so both counts are above zero only if the faces are shaded differently.
    Picture::Region dim = pic.Find([](Picture::Pixel p) { return Reddish(p) && p.r < 130; });
    EXPECT_GT(bright.count, 0);
    EXPECT_GT(dim.count, 0);
}

TEST_F(GlOffscreenTest, NearerSurfacesHideFartherOnesAndBlendingMixesOver) {
    MakeCamera();
    // All on the camera's axis: the red cube covers the smaller-looking blue one behind it,
    // and a half-transparent green cube sits in front of both.
    Cube({0, 0, 3}, {0, 0, 1, 1});
    Cube({0, 0, 0}, {1, 0, 0, 1});
    GameObject* glass = Cube({0, 0, -2}, {0, 1, 0, 0.5f}, true);
    // Half size leaves a rim of bare red. With the camera 6 away, the glass reaches 0.25 / 3.75 =
    // 0.067 from the axis per unit of depth, and the red face 0.5 / 5.5 = 0.091.
    glass->transform.SetLocalScale({0.5f, 0.5f, 0.5f});

    Picture pic = Shoot();
    EXPECT_EQ(pic.Find(Bluish).count, 0) << "the blue cube is hidden behind the red one";
    EXPECT_GT(pic.Find(Reddish).count, 500);
    // The centre looks through the glass onto the red cube, so red and green must both be there.
    // Blue stays low because the cube at the back adds nothing.
    Picture::Pixel mixed = pic.At(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(mixed.r, 40);
    EXPECT_GT(mixed.g, 40);
    EXPECT_LT(mixed.b, 30);
    EXPECT_EQ(backend->LastFrame().transparent, 1);
}

TEST_F(GlOffscreenTest, ManySameMeshRenderersShareOneInstancedDraw) {
    MakeCamera({0, 0, -40});
    const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 300; ++i) {
        // Fills 15 columns by 20 rows, x from -7 to 7 and y from -10 to 9: the last cube, i = 299,
        // lands at 7, 9. The 0.8 scale below leaves gaps between neighbours.
        GameObject* go = Cube({static_cast<float>(i % 15) - 7, static_cast<float>(i / 15) - 10, 0},
                              colors[i % 3]);
        go->transform.SetLocalScale({0.8f, 0.8f, 0.8f});
    }
    // One negative scale axis flips the triangle winding, which is why this cube cannot join the
    // others' draw. It stands at y = 14, clear of the top row at 9.
    GameObject* mirrored = Cube({0, 14, 0}, {1, 1, 1, 1});
    mirrored->transform.SetLocalScale({-1.5f, 1.5f, 1.5f});
    GameObject* away = Cube({0, 0, -100}, {1, 1, 1, 1});  // behind the camera
    (void)away;

    Picture pic = Shoot();
    const auto& stats = backend->LastFrame();
    // The 300 grid cubes plus the mirrored one; the cube behind the camera counts as culled
    // instead.
    EXPECT_EQ(stats.instances, 301);
    EXPECT_EQ(stats.culled, 1);
    // The grid uses three colours and still takes a single draw, so a difference in colour alone
    // must not split a batch.
    EXPECT_EQ(stats.drawCalls, 2) << "one draw for the cubes, one for the mirrored cube";
    // A tolerance of 200 only asks the full channel to reach 55, which lets shaded faces pass, and
    // the limit on the sum keeps pale pixels out.
    for (const Color& c : colors) {
        EXPECT_GT(
            pic.Find([&](Picture::Pixel p) { return Near(p, c, 200) && p.r + p.g + p.b < 300; })
                .count,
            100);
    }
    // A mirrored object turns its winding round; it must still show its outside.
    EXPECT_GT(
        pic.Find([](Picture::Pixel p) { return p.r > 90 && p.g > 90 && p.b > 90 && p.r == p.g; })
            .count,
        50);
}

TEST_F(GlOffscreenTest, MeshesSmallOnScreenOrInTheShadowMapDrawCoarserLevels) {
    MakeCamera();  // 6 in front of the ball
    GameObject* ball = engine::CreatePrimitive(E(), engine::PrimitiveShape::Sphere, "Ball", nullptr,
                                               Material::Make("Blue", {0, 0, 1, 1}));
    ball->transform.SetLocalScale({0.5f, 0.5f, 0.5f});
    // Sphere() hands out one shared mesh, so its triangle counts can be compared with what the
    // ball draws.
    const std::shared_ptr<engine::Mesh> full = engine::Mesh::Sphere();
    // Each level points to the next coarser one and the last points to none, so the walk ends at
    // the coarsest.
    const engine::Mesh* coarsest = full.get();
    while (coarsest->coarser) coarsest = coarsest->coarser.get();
    ASSERT_LT(coarsest->TriangleCount(), full->TriangleCount());

    Step();
    // Held by reference: the checks after the second Step read the new frame's numbers through it.
    const GlRenderBackend::FrameStats& stats = backend->LastFrame();
    EXPECT_EQ(stats.triangles, static_cast<int>(full->TriangleCount())) << "near: full detail";
    // The shadow map spreads 1024 texels over some 57 world units: the ball covers a few.
    EXPECT_EQ(stats.shadowTriangles, static_cast<int>(coarsest->TriangleCount()));

    // Now 206 from the camera instead of 6, the ball looks about 34 times smaller, which brings in
    // the coarsest level for the main view too.
    ball->transform.SetPosition({0, 0, 200});
    Step();
    EXPECT_EQ(stats.instances, 1);
    EXPECT_EQ(stats.triangles, static_cast<int>(coarsest->TriangleCount())) << "far away";
}

TEST_F(GlOffscreenTest, SkyGradientRunsFromHorizonUpToTheTop) {
    engine::Camera* camera = MakeCamera();
    auto sky = std::make_shared<Material>("Sky");
    sky->SetColor(Material::COLOR, {0, 0, 1, 1});
    // COLOR is the shade at the top of the sky and HORIZON_COLOR the one at and below the horizon.
    sky->SetColor(engine::RenderSettings::HORIZON_COLOR, {1, 0.5f, 0, 1});
    E().Get<engine::RenderSettings>().sky = sky;

    // A level camera with a 60 degree view: the horizon runs across the middle.
    Picture pic = Shoot();
    Picture::Pixel top = pic.At(WIDTH / 2, 0);
    EXPECT_GT(top.b, 240);
    EXPECT_LT(top.r, 10);
    // Samples just under the middle and at the very bottom, since the horizon colour must hold
    // unchanged all the way down.
    for (int y : {HEIGHT / 2 + 2, HEIGHT - 1}) {
        EXPECT_TRUE(Near(pic.At(WIDTH / 2, y), {1, 0.5f, 0, 1})) << "below the horizon, row " << y;
    }
    // Halfway up the upper half the view rises 16.1 degrees of the top edge's 30: the sines
    // give 0.555 of the way to the top colour.
    Picture::Pixel between = pic.At(WIDTH / 2, HEIGHT / 4);
    // Red falls from 1 to 0.445, which is 113 of 255, and blue rises from 0 to 0.555, which is
    // 141.
    EXPECT_NEAR(between.r, 113, 6);
    EXPECT_NEAR(between.b, 141, 6);

    // Looking 10 degrees down lifts the horizon to a third of the way up the upper half.
    camera->Owner().transform.SetEuler({10, 0, 0});
    pic = Shoot();
    EXPECT_TRUE(Near(pic.At(WIDTH / 2, HEIGHT / 2 - 60), {1, 0.5f, 0, 1}));
    // The horizon moves up by tan 10 / tan 30 = 0.305 of the half height. In a picture 480 rows
    // high that is 73 rows, so 60 above the middle is still under it and 100 above is in the
    // gradient.
    EXPECT_GT(pic.At(WIDTH / 2, HEIGHT / 2 - 100).b, 20);
}

TEST_F(GlOffscreenTest, ParticlesShowUpAsSmallSquares) {
    MakeCamera({0, 0, -4});
    GameObject* go = E().CreateObject("Sparks");
    auto* sparks = go->Add<engine::ParticleSystem>();
    sparks->startColor = {1, 1, 0, 1};
    sparks->startSize = 0.4f;
    sparks->startSpeed = 1;
    sparks->burstCount = 20;
    sparks->Play();

    Picture pic = Shoot();
    // The whole burst must be there in the first frame after Play.
    EXPECT_EQ(backend->LastFrame().particles, 20);
    EXPECT_GT(pic.Find([](Picture::Pixel p) { return p.r > 200 && p.g > 200 && p.b < 60; }).count,
              50);
}

TEST_F(GlOffscreenTest, DrawsCanvasImagesAndLabelsFadedByTheirGroups) {
    MakeCamera();
    GameObject* root = E().CreateObject("Canvas");
    // With the reference resolution equal to the window size, one canvas unit is one pixel, so the
    // positions below can be looked up directly in the picture.
    root->Add<engine::Canvas>()->referenceResolution = {WIDTH, HEIGHT};
    root->Add<engine::UiRect>();
    // Both anchors and the pivot sit at the bottom left, so position is the element's lower left
    // corner and size its full extent. The panel at 10, 10 with size 60 x 40 is therefore centred
    // on 40, 30, where it is sampled.
    auto place = [&](const char* name, engine::Vec2 position, engine::Vec2 size) {
        GameObject* go = E().CreateObject(name, &root->transform);
        auto* rect = go->Add<engine::UiRect>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->pivot = {0, 0};
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return go;
    };
    place("Panel", {10, 10}, {60, 40})->Add<engine::Image>()->color = {0, 1, 0, 1};
    GameObject* faded = place("Faded", {100, 10}, {60, 40});
    faded->Add<engine::Image>()->color = {1, 1, 1, 1};
    faded->Add<engine::CanvasGroup>()->alpha = 0.5f;
    GameObject* title = place("Title", {0, 380}, {270, 100});
    auto* label = title->Add<engine::Label>();
    label->SetText("HELLO");
    label->fontSize = 60;
    label->color = {1, 0, 1, 1};
    bool haveFont = E().Get<engine::FontLibrary>().DefaultFont() != nullptr;

    Picture pic = Shoot();
    // Origin bottom-left in the UI; the file's rows run top down.
    EXPECT_TRUE(Near(pic.At(40, HEIGHT - 1 - 30), {0, 1, 0, 1}));
    Color bg = E().FindFirst<engine::Camera>()->background;
    // White at alpha 0.5 lands midway between white and the background: a background channel of
    // 0.2 would give 0.6.
    Color half{(1 + bg.r) / 2, (1 + bg.g) / 2, (1 + bg.b) / 2, 1};
    EXPECT_TRUE(Near(pic.At(130, HEIGHT - 1 - 30), half, 4));
    // Skips only now, so the image and group checks above have run even on a machine without a
    // font.
    if (!haveFont) GTEST_SKIP() << "no system font for the label part";
    Picture::Region text =
        pic.Find([](Picture::Pixel p) { return p.r > 200 && p.g < 60 && p.b > 200; });
    EXPECT_GT(text.count, 200);
    EXPECT_LT(text.y, 100) << "the label sits at the top of the screen";
}

TEST_F(GlOffscreenTest, ScreenshotFailuresAreLoggedNotThrown) {
    MakeCamera();
    Step();
    // The folders in this path do not exist, so the write must fail, and the caller learns of it
    // by the return value and the log.
    EXPECT_FALSE(backend->WriteScreenshotPng(dataDir.Path() / "missing" / "dir" / "shot.png"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "could not be written"));
}

TEST_F(GlOffscreenTest, ABrokenMeshIsSkippedWithOneWarning) {
    MakeCamera();
    // Works on a copy, because Mesh::Cube() is shared and damaging it would break the good cube
    // below and later tests.
    auto broken = std::make_shared<engine::Mesh>(*engine::Mesh::Cube());
    broken->name = "Broken";
    // Far past the cube's last vertex, which makes the mesh undrawable.
    broken->indices.back() = 9999;
    GameObject* bad = E().CreateObject("Bad");
    bad->Add<engine::MeshRenderer>()->mesh = broken;
    Cube({0, 0, 0}, {1, 0, 0, 1});

    // Several frames meet the broken mesh, so a warning given per frame would show up in the count
    // below.
    Step(3);
    Picture pic = Shoot();
    EXPECT_GT(pic.Find(Reddish).count, 500) << "the rest of the scene still draws";
    int warnings = 0;
    for (const auto& line : log.Lines()) {
        if (line.level == engine::LogLevel::Warning &&
            line.text.find("Broken") != std::string::npos) {
            ++warnings;
        }
    }
    EXPECT_EQ(warnings, 1);
}

/// Tests that open and close their own window (after the shared one above is gone).
class GlWindowTest : public testsupport::SceneTestContext {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = engine::Window::Open(WIDTH, HEIGHT, "window test", true);
        if (!window) GTEST_SKIP() << "no GL context in this environment (offscreen driver failed)";
    }
    // Belongs to the derived fixture, so it is destroyed before the members of the base fixture.
    std::unique_ptr<engine::Window> window;
};

TEST_F(GlWindowTest, PollEventsHandsEveryEventToTheHookAndReportsQuit) {
    EXPECT_EQ(window->DrawableSize(), (engine::Vec2{WIDTH, HEIGHT}));
    EXPECT_TRUE(window->IsOffscreen());
    std::vector<Uint32> seen;
    // The hook refers to a local vector, so the window must not be polled once the test body has
    // ended.
    window->onEvent = [&](const SDL_Event& e) { seen.push_back(e.type); };
    EXPECT_TRUE(window->PollEvents());

    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    EXPECT_TRUE(window->PollEvents());
    // Searches the whole list, since SDL may queue events of its own around the pushed one.
    EXPECT_NE(std::find(seen.begin(), seen.end(), Uint32{SDL_USEREVENT}), seen.end());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Quit makes PollEvents return false, yet the hook must still have been given the event.
    EXPECT_FALSE(window->PollEvents());
    EXPECT_EQ(seen.back(), Uint32{SDL_QUIT});
}

TEST_F(GlWindowTest, ABackendThatOutlivesItsWindowStopsDrawingQuietly) {
    auto made = GlRenderBackend::Create(*window);
    ASSERT_TRUE(made);
    // Stays valid after the move for as long as the Renderer holds the backend, so it must not be
    // used after SetBackend(nullptr) below.
    GlRenderBackend* backend = made.get();
    E().Get<engine::Renderer>().SetBackend(std::move(made));
    GameObject* camera = E().CreateObject("Camera");
    camera->SetTag(engine::Camera::MAIN_TAG);
    camera->Add<engine::Camera>();
    engine::CreateCube(E(), "Box")->transform.SetPosition({0, 0, 5});
    Step();
    EXPECT_EQ(backend->LastFrame().instances, 1);

    // Reverses the usual order on purpose: the window and its context go while the Renderer still
    // holds the backend.
    window.reset();
    Step(2);
    EXPECT_EQ(backend->LastFrame().instances, 0);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "outlived its window"));
    EXPECT_FALSE(backend->WriteScreenshotPng(dataDir.Path() / "late.png"));
    E().Get<engine::Renderer>().SetBackend(nullptr);  // frees nothing on the dead context
    // One step with the window and two without: frames go on being counted when nothing can be
    // drawn.
    EXPECT_EQ(E().Get<engine::Renderer>().FramesRendered(), 3);
}

TEST(WindowOpenTest, FallsBackToOffscreenOnlyWhenAllowed) {
    testsupport::LogCapture log;
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    // With fallback refused, an unusable driver gives a null window and a warning.
    EXPECT_EQ(engine::Window::Open(64, 64, "none", false), nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "running without drawing"));

    auto fallback = engine::Window::Open(64, 64, "fallback", true);
    // Put back before the possible skip, so that later tests in this process do not inherit the
    // bad driver name.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!fallback) GTEST_SKIP() << "no GL context in this environment (offscreen driver failed)";
    EXPECT_TRUE(fallback->IsOffscreen());
    EXPECT_EQ(fallback->DrawableSize(), (engine::Vec2{64, 64}));
}

}  // namespace
