/// The colour and depth buffers the 3D part of a frame is drawn into, then smoothed into the
/// window's back buffer (so screenshots read smooth edges):
/// - the edge filter: one sample per pixel in a texture, then one pass that blends across
///   high-contrast edges along their direction, leaving flat areas exactly as drawn;
/// - multisampling: several samples per pixel, resolved by averaging them.
///
/// With anti-aliasing off, or when the driver refuses the buffers, frames go straight into
/// the back buffer instead (one Warning the first time it refuses).
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlBackdrop.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class GlSceneTarget {
public:
    using Mode = RenderSettings::AntiAliasing;

    GlSceneTarget() = default;
    ~GlSceneTarget();
    GlSceneTarget(const GlSceneTarget&) = delete;
    GlSceneTarget& operator=(const GlSceneTarget&) = delete;

    /// Builds the edge filter's program; false with `error` set when it fails.
    bool Init(bool es, std::string& error);
    /// Forgets the GPU objects without touching GL (its context is already gone).
    void Abandon();

    /// Binds a `width` x `height` target smoothed by `mode` (multisampling with `samples`
    /// per pixel, at most what the driver offers), remaking the buffers when the size, mode
    /// or count changed.
    void Begin(int width, int height, Mode mode, int samples, bool es);
    /// Smooths the frame into the back buffer and leaves the back buffer bound. The edge
    /// filter also lays the frame over `backdrop` (its target starts transparent).
    void Resolve(const GlBackdrop& backdrop);

    /// How the last Begin draws: Off when straight into the back buffer.
    Mode Active() const { return active ? mode : Mode::Off; }
    /// Samples per pixel of the last Begin: 0 unless multisampling.
    int Samples() const { return Active() == Mode::Multisample ? samples : 0; }

private:
    bool Make(bool es);
    void Free();

    GlProgram filter;
    GLint texelUniform = -1;
    GlBackdrop::Uniforms backdropUniforms;
    GLuint emptyVao = 0;
    GLuint fbo = 0, color = 0, colorTexture = 0, depth = 0;
    Mode mode = Mode::Off;
    int width = 0, height = 0, samples = 0;
    GLint maxSamples = -1;
    bool active = false;
    bool warned = false;
};

}  // namespace engine
