/*
 * Holds the off-screen framebuffer for the 3D pass and the step that turns it into the window's
 * picture. Init builds the filter program once; after that Begin, the scene's drawing and Resolve
 * must follow in that order, because Resolve relies on the mode, size and active flag that Begin
 * stored. Begin calls Make only when the request differs from the stored one. A failed Make leaves
 * active false, so drawing goes to framebuffer 0 and Resolve does nothing.
 */
#include "engine/render/gl/GlSceneTarget.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {

GlSceneTarget::~GlSceneTarget() {
    Free();
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
}

bool GlSceneTarget::Init(bool es, std::string& error) {
    const std::string fragment = std::string(glshaders::BACKDROP) + glshaders::EDGE_FILTER_FRAGMENT;
    if (!filter.Build(glshaders::FULL_SCREEN_VERTEX, fragment, es, error)) return false;
    texelUniform = filter.Uniform("uTexel");
    backdropUniforms = GlBackdrop::Uniforms::Of(filter);
    filter.Use();
    // The sampler stays on texture unit 0, the unit Resolve binds colorTexture to. glUniform1i
    // acts on the program in use, hence the Use before it.
    glUniform1i(filter.Uniform("uScene"), 0);
    // A core profile needs some vertex array bound for a draw, even when no attributes are read.
    glGenVertexArrays(1, &emptyVao);
    return true;
}

void GlSceneTarget::Abandon() {
    filter.Abandon();
    // Zeroed names make the destructor skip its glDelete calls.
    fbo = color = colorTexture = depth = emptyVao = 0;
}

// Leaves mode, size and count alone, so Begin can still recognise a refused request as unchanged.
void GlSceneTarget::Free() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (colorTexture) glDeleteTextures(1, &colorTexture);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = colorTexture = depth = 0;
}

void GlSceneTarget::Begin(int w, int h, Mode wanted, int count, bool es) {
    if (wanted == Mode::Multisample) {
        if (maxSamples < 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Capped before the comparison below: asking for 8 where the driver offers 4 stores 4, and
        // the next frame's 8 is capped to 4 and matches, so nothing is rebuilt.
        count = std::min(count, static_cast<int>(maxSamples));
        // A single sample smooths nothing, so counts below 2 draw straight into the window.
        if (count < 2) wanted = Mode::Off;
    } else {
        // Ignored in this mode, so a changed count must not cause a rebuild.
        count = 0;
    }
    if (wanted == Mode::Off) {
        Free();
        mode = Mode::Off;
        width = height = samples = 0;
        active = false;
    } else if (w != width || h != height || wanted != mode || count != samples) {
        // A refused target is not asked for again until the size, mode or count changes.
        Free();
        mode = wanted;
        width = w;
        height = h;
        samples = count;
        active = Make(es);
    }
    // Make leaves framebuffer 0 bound, so the target has to be bound again even when it was just
    // built.
    glBindFramebuffer(GL_FRAMEBUFFER, active ? fbo : 0);
}

// Reads mode, width, height and samples, which Begin must have stored already.
bool GlSceneTarget::Make(bool es) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    if (mode == Mode::Multisample) {
        // A resolve blit under ES needs the same format on both sides; the window's buffer
        // has alpha only when asked for, which ours does not.
        GLint alphaBits = 8;
        if (es) glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        // Depth and colour need the same sample count, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                         height);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples,
                                         alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glGenTextures(1, &colorTexture);
        glBindTexture(GL_TEXTURE_2D, colorTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The filter reads between texels on purpose: one linear lookup averages four.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Lookups beyond the border repeat the edge texel instead of wrapping to the opposite
        // side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture,
                               0);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    if (!warned) {
        const std::string what = mode == Mode::Multisample
                                     ? std::to_string(samples) + "x multisampled target"
                                     : "target for the edge filter";
        Log::Warning("render: no " + what + " (status " + std::to_string(status) +
                     "); drawing without anti-aliasing");
    }
    warned = true;
    Free();
    return false;
}

void GlSceneTarget::Resolve(const GlBackdrop& backdrop) {
    if (!active) return;
    // Blending does not apply to blits, but the software rasteriser takes a far slower
    // path for them while it is on; the filter pass replaces every pixel anyway.
    glDisable(GL_BLEND);
    if (mode == Mode::Multisample) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Reading a multisampled buffer requires equal source and destination sizes, so this blit
        // cannot scale.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Depth values left in the window's buffer could otherwise reject the full-screen triangle.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    filter.Use();
    backdropUniforms.Set(backdrop);
    // One texel in texture coordinates: a width of 800 gives a horizontal step of 0.00125.
    glUniform2f(texelUniform, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace engine
