/*
 * Mirrors UI images in GL textures, sending pixels only when an image's revision differs from the
 * one last uploaded. TextureFor creates, refreshes or reuses a texture, and Sweep deletes those
 * whose image token has expired. Both need a current GL context.
 */
#include "engine/render/gl/GlRawImageCache.h"

#include "engine/ui/RawImage.h"

namespace engine {

GlRawImageCache::~GlRawImageCache() {
    for (auto& [image, entry] : entries) {
        if (entry.texture) glDeleteTextures(1, &entry.texture);
    }
}

GLuint GlRawImageCache::TextureFor(const RawImage& image) {
    if (image.Revision() == 0 || image.Width() <= 0 || image.Height() <= 0) return 0;
    Entry& entry = entries[&image];
    // An entry of a freed image whose address came back belongs to someone else.
    if (entry.texture && entry.token.lock() != image.Token().lock()) entry.revision = 0;
    entry.token = image.Token();
    if (entry.texture && entry.revision == image.Revision()) return entry.texture;

    if (!entry.texture) {
        glGenTextures(1, &entry.texture);
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        // Only level 0 is uploaded, and the default minifying filter expects mipmaps, which would
        // leave the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, entry.texture);
    }
    // RGBA rows are a multiple of four bytes at any width, so no padding is assumed: width 3 takes
    // 12 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A picture of the same size overwrites the existing storage; a new entry's 0 by 0 never
    // matches, so its first upload allocates.
    if (entry.width == image.Width() && entry.height == image.Height()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.Width(), image.Height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, image.Pixels().data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.Pixels().data());
        entry.width = image.Width();
        entry.height = image.Height();
    }
    entry.revision = image.Revision();
    ++uploads;
    return entry.texture;
}

void GlRawImageCache::Sweep() {
    std::erase_if(entries, [](const auto& item) {
        const Entry& entry = item.second;
        if (!entry.token.expired()) return false;
        if (entry.texture) glDeleteTextures(1, &entry.texture);
        return true;
    });
}

}  // namespace engine
