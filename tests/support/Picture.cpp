/*
 * Decodes an image file into packed RGB bytes and finds where the pixels that satisfy a condition
 * lie.
 */
#include "support/Picture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace testsupport {

Picture::Region Picture::Find(const std::function<bool(Pixel)>& match) const {
    Region out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!match(At(x, y))) continue;
            ++out.count;
            out.x += static_cast<float>(x);
            out.y += static_cast<float>(y);
        }
    }
    // Matches at x = 2 and x = 4 give 3. With no match the position stays 0, 0, so count must be
    // checked first.
    if (out.count) {
        out.x /= static_cast<float>(out.count);
        out.y /= static_cast<float>(out.count);
    }
    return out;
}

std::optional<Picture> Picture::Load(const std::filesystem::path& file) {
    Picture pic;
    int channels = 0;
    // The final 3 makes stb_image convert to RGB whatever the file holds; channels receives the
    // file's own count.
    unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &channels, 3);
    if (!data) return std::nullopt;
    pic.rgb.assign(data, data + static_cast<size_t>(pic.width) * pic.height * 3);
    stbi_image_free(data);
    return pic;
}

}  // namespace testsupport
