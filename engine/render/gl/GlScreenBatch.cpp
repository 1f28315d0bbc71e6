/*
 * Draws 2D shapes in pixel coordinates as tinted, textured triangles gathered on the CPU. The
 * drawing methods append vertices through Push, and UseTexture sends what has gathered whenever
 * the texture or colour mode changes, so shapes are painted in call order. Plain shapes share a
 * one-texel white texture, which lets neighbours join one draw call. Init must come first, and
 * drawing belongs between Begin, which sets the GL state, and End, which sends the remainder.
 */
#include "engine/render/gl/GlScreenBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/render/gl/GlShaders.h"

namespace engine {

namespace {
// Six steps of 15 degrees per quarter circle; with both ends kept that is 7 points a corner and 28
// for the whole outline.
constexpr int CORNER_STEPS = 6;
// Each step is 11.25 degrees; Fan turns the 32 points into 288 vertices.
constexpr int ELLIPSE_STEPS = 32;
constexpr float PI = std::numbers::pi_v<float>;
}  // namespace

GlScreenBatch::~GlScreenBatch() {
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (white) glDeleteTextures(1, &white);
}

void GlScreenBatch::Abandon() {
    program.Abandon();
    vao = vbo = white = 0;
}

bool GlScreenBatch::Init(bool es, std::string& error) {
    if (!program.Build(glshaders::SCREEN_VERTEX, glshaders::SCREEN_FRAGMENT, es, error)) {
        return false;
    }
    screenSizeUniform = program.Uniform("uScreenSize");
    fullColorUniform = program.Uniform("uFullColor");
    program.Use();
    glUniform1i(program.Uniform("uTexture"), 0);

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so vbo must be bound before the
    // pointers are set.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    // Plain colours sample this single full-coverage texel, so they batch with nothing else
    // changing but the texture.
    const GLubyte full = 255;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    // This is context state and stays at 1 after Init returns.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &full);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void GlScreenBatch::Begin(int width, int height) {
    drawCalls = 0;
    vertices.clear();
    bound = white;
    boundFullColor = false;
    program.Use();
    // Keeps the size given to the shader at 1 or more, even for a window with no area.
    glUniform2f(screenSizeUniform, static_cast<float>(std::max(width, 1)),
                static_cast<float>(std::max(height, 1)));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: alpha 0.5 over an opaque pixel gives 0.5
    // + 1 * 0.5 = 1, where the colour factors would give 0.75 and leave the target partly
    // transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlScreenBatch::UseTexture(GLuint texture, bool fullColor) {
    if (texture == bound && fullColor == boundFullColor) return;
    // Must run before the new values are stored, since Flush draws the waiting vertices with bound
    // and boundFullColor.
    Flush();
    bound = texture;
    boundFullColor = fullColor;
}

void GlScreenBatch::Push(float x, float y, float u, float v, Color c) {
    vertices.push_back({x, y, u, v, c.r, c.g, c.b, c.a});
}

void GlScreenBatch::DrawScreenRect(ScreenRect rect, Color color) {
    DrawTexturedQuad(rect, {0.5f, 0.5f, 0.5f, 0.5f}, color, white);
}

void GlScreenBatch::DrawPictureQuad(ScreenRect rect, Uv uv, Color tint, GLuint texture) {
    if (!texture || tint.a <= 0 || rect.width == 0 || rect.height == 0) return;
    UseTexture(texture, true);
    PushQuad(rect, uv, tint);
}

void GlScreenBatch::DrawTexturedQuad(ScreenRect rect, Uv uv, Color color, GLuint texture) {
    // Only a size of exactly zero is dropped; a negative width or height passes and gives a
    // mirrored quad.
    if (color.a <= 0 || rect.width == 0 || rect.height == 0) return;
    UseTexture(texture);
    PushQuad(rect, uv, color);
}

void GlScreenBatch::PushQuad(ScreenRect rect, Uv uv, Color color) {
    // The bottom edge takes v1 and the top edge v0, so v grows downwards on screen while y grows
    // upwards.
    float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    // Counter-clockwise on screen; culling is off here, but this keeps it valid with it on.
    Push(x0, y0, uv.u0, uv.v1, color);
    Push(x1, y0, uv.u1, uv.v1, color);
    Push(x1, y1, uv.u1, uv.v0, color);
    Push(x0, y0, uv.u0, uv.v1, color);
    Push(x1, y1, uv.u1, uv.v0, color);
    Push(x0, y1, uv.u0, uv.v0, color);
}

// Fills the outline around (cx, cy) with nine vertices per point. Both lists must have the same
// length, and outward must hold unit vectors for the band to be one pixel wide: on a circle of
// radius 10, full colour reaches 9.5 and fades out at 10.5.
void GlScreenBatch::Fan(float cx, float cy, const std::vector<Vec2>& points,
                        const std::vector<Vec2>& outward, Color color) {
    UseTexture(white);
    // The solid part stops half a pixel inside the outline and a band fades to nothing half
    // a pixel outside it: a smooth edge about a pixel wide, with no multisampling.
    Color clear = color;
    clear.a = 0;
    const size_t n = points.size();
    auto inner = [&](size_t i) { return points[i] - outward[i] * 0.5f; };
    auto outer = [&](size_t i) { return points[i] + outward[i] * 0.5f; };
    for (size_t i = 0; i < n; ++i) {
        // Wraps to the first point, which closes the outline.
        const size_t j = (i + 1) % n;
        const Vec2 a = inner(i), b = inner(j), c = outer(j), d = outer(i);
        // One solid wedge from the centre, then the fading band a, d, c, b as two triangles.
        Push(cx, cy, 0.5f, 0.5f, color);
        Push(a.x, a.y, 0.5f, 0.5f, color);
        Push(b.x, b.y, 0.5f, 0.5f, color);
        Push(a.x, a.y, 0.5f, 0.5f, color);
        Push(d.x, d.y, 0.5f, 0.5f, clear);
        Push(c.x, c.y, 0.5f, 0.5f, clear);
        Push(a.x, a.y, 0.5f, 0.5f, color);
        Push(c.x, c.y, 0.5f, 0.5f, clear);
        Push(b.x, b.y, 0.5f, 0.5f, color);
    }
}

void GlScreenBatch::DrawRoundedRect(ScreenRect rect, float radius, Color color) {
    // Limited to half the shorter side: a 100 x 20 rectangle with radius 50 gets 10, so its short
    // ends become half circles.
    float r = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    if (r < 0.5f) {
        DrawScreenRect(rect, color);
        return;
    }
    if (color.a <= 0) return;
    rim.clear();
    normals.clear();
    // Counter-clockwise from the bottom right; the angles below depend on this order.
    const Vec2 centres[4] = {{rect.x + rect.width - r, rect.y + r},
                             {rect.x + rect.width - r, rect.y + rect.height - r},
                             {rect.x + r, rect.y + rect.height - r},
                             {rect.x + r, rect.y + r}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= CORNER_STEPS; ++i) {
            // Corner 0 sweeps from -90 to 0 degrees, corner 1 from 0 to 90, and so on; step 3 of
            // corner 0 is at -45. The straight sides come from Fan joining one corner's last point
            // to the next one's first.
            float a =
                (static_cast<float>(corner) - 1 + static_cast<float>(i) / CORNER_STEPS) * PI * 0.5f;
            const Vec2 out{std::cos(a), std::sin(a)};
            rim.push_back(centres[corner] + out * r);
            normals.push_back(out);
        }
    }
    Fan(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, rim, normals, color);
}

void GlScreenBatch::DrawEllipse(ScreenRect rect, Color color) {
    if (color.a <= 0) return;
    rim.clear();
    normals.clear();
    const float cx = rect.x + rect.width * 0.5f, cy = rect.y + rect.height * 0.5f;
    // The lower limit keeps the divisions for the normal finite when the rectangle has no width or
    // height.
    const float rx = std::max(rect.width * 0.5f, 0.5f), ry = std::max(rect.height * 0.5f, 0.5f);
    for (int i = 0; i < ELLIPSE_STEPS; ++i) {
        float a = 2 * PI * static_cast<float>(i) / ELLIPSE_STEPS;
        const float c = std::cos(a), s = std::sin(a);
        rim.push_back({cx + c * rx, cy + s * ry});
        // An ellipse's normal is not the direction from its centre: with rx 20 and ry 10 at 45
        // degrees, the point lies along (0.89, 0.45) but the normal is (0.45, 0.89).
        const Vec2 out{c / rx, s / ry};
        normals.push_back(out * (1 / std::sqrt(out.x * out.x + out.y * out.y)));
    }
    Fan(cx, cy, rim, normals, color);
}

void GlScreenBatch::Flush() {
    // With nothing waiting, a texture change costs no draw call.
    if (vertices.empty()) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bound);
    glUniform1f(fullColorUniform, boundFullColor ? 1.0f : 0.0f);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Replacing the whole store lets the driver hand out fresh memory instead of waiting for the
    // previous draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++drawCalls;
    vertices.clear();
}

void GlScreenBatch::End() {
    Flush();
    glBindVertexArray(0);
    // Depth clears obey this mask too, so leaving it off would keep old depth values in the next
    // frame.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
