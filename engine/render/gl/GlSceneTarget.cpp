#include "engine/render/gl/GlSceneTarget.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

GlSceneTarget::~GlSceneTarget() {
    Free();
}

void GlSceneTarget::Free() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
}

void GlSceneTarget::Begin(int w, int h, int wanted, bool es) {
    if (maxSamples < 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int count = std::min(wanted, static_cast<int>(maxSamples));
    if (count < 2) {
        Free();
        width = height = samples = 0;
        active = false;
    } else if (w != width || h != height || count != samples) {
        // A refused size is not asked for again until the size or count changes.
        active = Make(w, h, count, es);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, active ? fbo : 0);
}

bool GlSceneTarget::Make(int w, int h, int count, bool es) {
    Free();
    width = w;
    height = h;
    samples = count;
    // A resolve blit under ES needs the same format on both sides; the window's buffer has
    // alpha only when asked for, which ours does not.
    GLint alphaBits = 8;
    if (es) glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    const GLenum colorFormat = alphaBits > 0 ? GL_RGBA8 : GL_RGB8;

    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, colorFormat, w, h);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    if (!warned) {
        Log::Warning("render: no " + std::to_string(count) + "x multisampled target (status " +
                     std::to_string(status) + "); drawing without anti-aliasing");
    }
    warned = true;
    Free();
    return false;
}

void GlSceneTarget::Resolve() {
    if (!active) return;
    // Blending does not apply to blits, but the software rasteriser takes a far slower
    // path for them while it is on.
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
