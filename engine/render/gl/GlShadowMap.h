/// The sun's shadow map: a square depth texture drawn from the sun with the depth program,
/// which the mesh program then samples with filtered depth comparisons.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/render/Mat4.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class GlShadowMap {
public:
    GlShadowMap() = default;
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    /// Builds the depth program and a 1 x 1 map; false with `error` set when it fails.
    bool Init(bool es, std::string& error);
    /// Forgets the GPU objects without touching GL (its context is already gone).
    void Abandon();

    /// Binds the map (remade at `size` texels square when that changed), cleared, with the
    /// depth program drawing through `viewProjection`. Draw the casters, then call End.
    void Begin(int size, const Mat4& viewProjection);
    /// Restores what the scene passes expect (back-face culling, no depth offset).
    void End();

    GLuint Texture() const { return texture; }
    int Size() const { return size; }

private:
    void Make(int texels);

    GlProgram program;
    GLint viewProjectionUniform = -1;
    GLuint texture = 0;
    GLuint fbo = 0;
    int size = 0;
};

}  // namespace engine
