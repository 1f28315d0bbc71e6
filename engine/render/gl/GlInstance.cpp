/*
 * Packs a model matrix and a colour into the record the GPU reads per instance, and describes that
 * record to a vertex array. Make fills a record on the CPU; once records are in a buffer,
 * EnableAttributes points the instance attributes at a chosen starting one. The struct's fields
 * and the attribute calls must change together.
 */
#include "engine/render/gl/GlInstance.h"

#include <cstring>

#include "engine/math/Vec.h"
#include "engine/render/Mat4.h"

namespace engine {

GlInstance GlInstance::Make(const Mat4& model, Color color) {
    GlInstance out;
    std::memcpy(out.model, model.m, sizeof(out.model));
    // The cofactor matrix is the inverse transpose times the determinant: the right normal
    // directions under non-uniform scale without a division. Flipped by the determinant's
    // sign so mirrored objects keep outward normals.
    auto a = [&](int r, int c) { return model.At(r, c); };
    float cof[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            // The cyclic indices build the cofactor's sign in. A scale of (2, 1, 1) gives the
            // diagonal (1, 2, 2), which is the inverse transpose (0.5, 1, 1) times the determinant
            // 2.
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    }
    float sign = model.Determinant3x3() < 0 ? -1.0f : 1.0f;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) out.normal[c * 3 + r] = cof[r][c] * sign;
    }
    out.color[0] = color.r;
    out.color[1] = color.g;
    out.color[2] = color.b;
    out.color[3] = color.a;
    return out;
}

void GlInstance::EnableAttributes(GLuint buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(GlInstance));
    // The start goes into the pointers themselves, so a draw's instance 0 reads record `first`:
    // with 116-byte records, first = 3 starts at byte 348.
    const size_t base = first * sizeof(GlInstance);
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GlInstance, model) + column * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + column, 1);
    }
    for (GLuint column = 0; column < 3; ++column) {
        glEnableVertexAttribArray(6 + column);
        glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GlInstance, normal) + column * 3 * sizeof(float)));
        glVertexAttribDivisor(6 + column, 1);
    }
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlInstance, color)));
    glVertexAttribDivisor(9, 1);
}

}  // namespace engine
