/// Collects screen-space triangles (pixels, origin bottom-left) and draws them in as few
/// calls as the textures allow: plain colours, glyphs from a coverage atlas and pictures.
///
/// Use between Begin and End; a change of texture flushes what was collected. Drawn with
/// blending and without depth, in the order given.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class GlScreenBatch {
public:
    /// Texture coordinates of a quad: (u0, v0) at its top-left, (u1, v1) at its bottom-right.
    struct Uv {
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };

    GlScreenBatch() = default;
    ~GlScreenBatch();
    GlScreenBatch(const GlScreenBatch&) = delete;
    GlScreenBatch& operator=(const GlScreenBatch&) = delete;

    /// Makes the program and buffers; false with `error` set when the shaders fail.
    bool Init(bool es, std::string& error);
    /// Forgets the GPU objects without touching GL (its context is already gone).
    void Abandon();

    /// Starts a pass over a `width` x `height` pixel target.
    void Begin(int width, int height);
    void DrawScreenRect(ScreenRect rect, Color color);
    /// A rectangle with quarter-circle corners of `radius` pixels (clamped to fit).
    void DrawRoundedRect(ScreenRect rect, float radius, Color color);
    /// The ellipse inscribed in `rect`.
    void DrawEllipse(ScreenRect rect, Color color);
    /// A quad sampling `texture`'s red channel as coverage of `color`.
    void DrawTexturedQuad(ScreenRect rect, Uv uv, Color color, GLuint texture);
    /// A quad showing `texture`'s RGBA picture, multiplied by `tint`.
    void DrawPictureQuad(ScreenRect rect, Uv uv, Color tint, GLuint texture);
    /// Draws what has been collected so far (before a texture it uses changes).
    void Flush();
    /// Draws what is left and restores the state the 3D passes expect.
    void End();

    /// Draw calls made since Begin.
    int DrawCalls() const { return drawCalls; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    void UseTexture(GLuint texture, bool fullColor = false);
    void Push(float x, float y, float u, float v, Color c);
    void PushQuad(ScreenRect rect, Uv uv, Color color);
    /// A fan around (cx, cy) out to `rim` (closed), all in one colour, its outline softened
    /// along `outward` (unit, one per rim point).
    void Fan(float cx, float cy, const std::vector<Vec2>& rim, const std::vector<Vec2>& outward,
             Color color);

    GlProgram program;
    GLint screenSizeUniform = -1;
    GLint fullColorUniform = -1;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint white = 0;
    GLuint bound = 0;
    bool boundFullColor = false;  // `bound` is a picture, not a coverage texture
    std::vector<Vertex> vertices;
    std::vector<Vec2> rim;
    std::vector<Vec2> normals;
    int drawCalls = 0;
};

}  // namespace engine
