/// Test fixture for drawing checks: a shared offscreen window, and per test a fresh engine
/// with the GL backend attached, a main camera and cubes on request, and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/Window.h"
#include "support/Picture.h"
#include "support/SceneTestContext.h"

namespace testsupport {

/// Suites deriving from this must be named "GlOffscreen..." so CTest runs them with the
/// settings the software GL driver needs.
class GlOffscreenTest : public SceneTestContext {
public:
    static constexpr int WIDTH = 270;
    static constexpr int HEIGHT = 480;

protected:
    // One window per suite: contexts are slow to make on a software rasteriser, and each
    // test gets a fresh engine and backend on it anyway.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = engine::Window::Open(WIDTH, HEIGHT, "render test", true);
    }
    static void TearDownTestSuite() { window.reset(); }

    void SetUp() override {
        if (!window) GTEST_SKIP() << "no GL context in this environment (offscreen driver failed)";
        auto made = engine::GlRenderBackend::Create(*window);
        ASSERT_TRUE(made) << "shaders failed to build on " << window->GlDescription();
        backend = made.get();
        E().Get<engine::Renderer>().SetBackend(std::move(made));
    }
    void TearDown() override {
        if (engine) E().Get<engine::Renderer>().SetBackend(nullptr);
    }

    engine::Camera* MakeCamera(engine::Vec3 position = {0, 0, -6}) {
        engine::GameObject* go = E().CreateObject("Camera");
        go->SetTag(engine::Camera::MAIN_TAG);
        go->transform.SetPosition(position);
        return go->Add<engine::Camera>();
    }
    engine::GameObject* Cube(engine::Vec3 at, engine::Color color, bool transparent = false) {
        auto material = engine::Material::Make("M", color);
        material->transparent = transparent;
        engine::GameObject* go =
            engine::CreatePrimitive(E(), engine::PrimitiveShape::Cube, "Cube", nullptr, material);
        go->transform.SetPosition(at);
        return go;
    }
    /// Renders one frame and reads it back through a PNG file.
    Picture Shoot() {
        Step();
        std::filesystem::path file = dataDir.Path() / "shot.png";
        EXPECT_TRUE(backend->WriteScreenshotPng(file));
        std::optional<Picture> pic = Picture::Load(file);
        if (!pic) {
            ADD_FAILURE() << "could not read " << file;
            return {};
        }
        return *pic;
    }

    static inline std::unique_ptr<engine::Window> window;
    engine::GlRenderBackend* backend = nullptr;
};

}  // namespace testsupport
