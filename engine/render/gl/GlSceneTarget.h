/// The multisampled colour and depth buffers a frame is drawn into, resolved into the
/// window's back buffer when the frame is done (so screenshots read smooth edges).
///
/// With fewer than two samples, or when the driver refuses the buffers, frames go straight
/// into the back buffer instead (one Warning the first time it refuses).
#pragma once

#include <epoxy/gl.h>

namespace engine {

class GlSceneTarget {
public:
    GlSceneTarget() = default;
    ~GlSceneTarget();
    GlSceneTarget(const GlSceneTarget&) = delete;
    GlSceneTarget& operator=(const GlSceneTarget&) = delete;

    /// Forgets the GPU objects without touching GL (its context is already gone).
    void Abandon() { fbo = color = depth = 0; }

    /// Binds a `width` x `height` target with `samples` per pixel (at most what the driver
    /// offers), remaking the buffers when the size or count changed.
    void Begin(int width, int height, int samples, bool es);
    /// Resolves the frame into the back buffer and leaves the back buffer bound.
    void Resolve();

    /// Samples per pixel of the last Begin; 0 when drawing straight into the back buffer.
    int Samples() const { return active ? samples : 0; }

private:
    bool Make(int width, int height, int samples, bool es);
    void Free();

    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    GLint maxSamples = -1;
    bool active = false;
    bool warned = false;
};

}  // namespace engine
