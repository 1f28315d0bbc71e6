/*
 * Renders a raw image through the GL backend into an offscreen window and judges it by screenshot
 * pixels and by the backend's upload count. The window is opened once for the suite, while each
 * test gets a fresh backend that the Renderer owns and the fixture watches through a raw pointer.
 * Shoot ties the steps together: it runs a frame, writes a PNG and loads that file back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiRect.h"
#include "support/Picture.h"
#include "support/SceneTestContext.h"

namespace {

constexpr int WIDTH = 120;
constexpr int HEIGHT = 200;
using testsupport::Picture;

class GlOffscreenPictureTest : public testsupport::SceneTestContext {
protected:
    static void SetUpTestSuite() {
        // SDL reads this variable when its video side starts, so it has to be set before the
        // window is opened.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = engine::Window::Open(WIDTH, HEIGHT, "picture test", true);
    }
    static void TearDownTestSuite() { window.reset(); }
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no GL context in this environment";
        auto made = engine::GlRenderBackend::Create(*window);
        ASSERT_TRUE(made);
        // Taken before the move, which leaves made empty; from then on the Renderer owns the
        // backend and this pointer only borrows it.
        backend = made.get();
        E().Get<engine::Renderer>().SetBackend(std::move(made));
    }
    void TearDown() override {
        // This also runs after a skipped SetUp. The backend is detached while the suite's window
        // is still open.
        if (engine) E().Get<engine::Renderer>().SetBackend(nullptr);
    }
    Picture Shoot() {
        Step();
        const auto file = dataDir.Path() / "shot.png";
        EXPECT_TRUE(backend->WriteScreenshotPng(file));
        std::optional<Picture> pic = Picture::Load(file);
        return pic ? *pic : Picture{};
    }

    static std::unique_ptr<engine::Window> window;
    engine::GlRenderBackend* backend = nullptr;
};

std::unique_ptr<engine::Window> GlOffscreenPictureTest::window;

TEST_F(GlOffscreenPictureTest, ARawImageShowsItsPixelsUprightAndUploadsOnlyNewOnes) {
    engine::GameObject* cam = E().CreateObject("Camera");
    cam->SetTag(engine::Camera::MAIN_TAG);
    cam->Add<engine::Camera>();
    engine::GameObject* root = E().CreateObject("Canvas");
    root->Add<engine::Canvas>()->referenceResolution = {WIDTH, HEIGHT};
    root->Add<engine::UiRect>()->Stretch();
    engine::GameObject* screen = E().CreateObject("Screen", &root->transform);
    screen->Add<engine::UiRect>()->Stretch();
    auto* image = screen->Add<engine::RawImage>();

    // 2 x 2: red, green on the top row; blue, white below.
    const std::uint8_t texels[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                     0,   0, 255, 255, 255, 255, 255, 255};
    // Two by two texels at four bytes each make the 16 bytes copied here, top row first.
    std::copy(texels, texels + 16, image->BeginWrite(2, 2));
    image->EndWrite();
    Picture pic = Shoot();
    ASSERT_EQ(pic.width, WIDTH);
    // Captures pic by reference, so after the second Shoot the same lambda reads the new picture.
    auto at = [&](int x, int y) { return pic.At(x, y); };  // file rows run top down
    EXPECT_EQ(at(10, 10), (Picture::Pixel{255, 0, 0}));
    EXPECT_EQ(at(WIDTH - 10, 10), (Picture::Pixel{0, 255, 0}));
    EXPECT_EQ(at(10, HEIGHT - 10), (Picture::Pixel{0, 0, 255}));
    EXPECT_EQ(at(WIDTH - 10, HEIGHT - 10), (Picture::Pixel{255, 255, 255}));
    EXPECT_EQ(backend->PictureUploads(), 1);

    Step(3);
    EXPECT_EQ(backend->PictureUploads(), 1) << "an unchanged picture is not sent again";
    // Byte 0 is the red of the top left texel, which turns from 255, 0, 0 to black.
    image->BeginWrite(2, 2)[0] = 0;
    image->EndWrite();
    image->color = {1, 1, 1, 0.5f};
    pic = Shoot();
    EXPECT_EQ(backend->PictureUploads(), 2);
    EXPECT_LT(at(10, 10).r, 200) << "the new picture, tinted half transparent";
}

}  // namespace
