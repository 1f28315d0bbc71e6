/// GPU copies of the UI's raw images (video pictures): one RGBA texture each, uploaded
/// again only when the image's revision has moved on, and freed once the image is gone.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class RawImage;

class GlRawImageCache {
public:
    GlRawImageCache() = default;
    ~GlRawImageCache();
    GlRawImageCache(const GlRawImageCache&) = delete;
    GlRawImageCache& operator=(const GlRawImageCache&) = delete;

    /// The texture holding `image`'s latest picture; 0 while it has none.
    GLuint TextureFor(const RawImage& image);
    /// Frees the textures of images that no longer exist.
    void Sweep();
    /// Forgets the textures without touching GL (its context is already gone).
    void Abandon() { entries.clear(); }
    /// Uploads made so far, for tests and benchmarks.
    long long Uploads() const { return uploads; }

private:
    struct Entry {
        std::weak_ptr<const void> token;
        GLuint texture = 0;
        std::uint64_t revision = 0;
        int width = 0, height = 0;
    };
    std::unordered_map<const RawImage*, Entry> entries;
    long long uploads = 0;
};

}  // namespace engine
