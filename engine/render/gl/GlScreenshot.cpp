// The screenshot half of GlRenderBackend, kept apart because it carries the PNG writer.
#include <epoxy/gl.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/Window.h"

// Static so another module bundling the same writer cannot clash with it at link time.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool GlRenderBackend::WriteScreenshotPng(const std::filesystem::path& path) const {
    if (context.expired()) {
        Log::Error("screenshot " + path.string() + " not taken: the window is gone");
        return false;
    }
    Vec2 size = window->DrawableSize();
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    if (width <= 0 || height <= 0) {
        Log::Error("screenshot " + path.string() + " not taken: nothing to read");
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }  // errors left by earlier calls are not this read's
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::Error("screenshot " + path.string() + " failed: GL error " + std::to_string(error));
        return false;
    }
    // GL's rows run bottom to top; PNG's top to bottom. Alpha is dropped: the framebuffer's
    // alpha is whatever blending left there, not transparency.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = &rgba[static_cast<size_t>(height - 1 - y) * width * 4];
        unsigned char* to = &rgb[static_cast<size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            to[x * 3] = from[x * 4];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
    if (!stbi_write_png(path.string().c_str(), width, height, 3, rgb.data(), width * 3)) {
        Log::Error("screenshot " + path.string() + " could not be written");
        return false;
    }
    return true;
}

}  // namespace engine
