#include "engine/render/gl/GlShadowMap.h"

#include "engine/render/gl/GlShaders.h"

namespace engine {

GlShadowMap::~GlShadowMap() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (texture) glDeleteTextures(1, &texture);
}

void GlShadowMap::Abandon() {
    program.Abandon();
    fbo = texture = 0;
}

bool GlShadowMap::Init(bool es, std::string& error) {
    if (!program.Build(glshaders::DEPTH_VERTEX, glshaders::DEPTH_FRAGMENT, es, error)) {
        return false;
    }
    viewProjectionUniform = program.Uniform("uViewProjection");
    glGenTextures(1, &texture);
    glGenFramebuffers(1, &fbo);
    // The mesh program samples the map even with shadows off (it ignores the result), so it
    // always has a complete depth texture to look at.
    Make(1);
    return true;
}

void GlShadowMap::Make(int texels) {
    size = texels;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels, texels, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering of depth comparisons blends the four nearest results: soft edges for
    // the price of one lookup.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlShadowMap::Begin(int texels, const Mat4& viewProjection) {
    if (texels != size) Make(texels);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides cast, so open meshes and mirrored ones need no care; the offset keeps a
    // surface's own depth from shadowing it.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    program.Use();
    glUniformMatrix4fv(viewProjectionUniform, 1, GL_FALSE, viewProjection.m);
}

void GlShadowMap::End() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

}  // namespace engine
