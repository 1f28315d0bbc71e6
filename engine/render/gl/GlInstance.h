/// The per-instance record the mesh program reads: model matrix, normal matrix and colour,
/// and how it is laid out as vertex attributes (locations 2 to 9).
#pragma once

#include <epoxy/gl.h>

#include <cstddef>

namespace engine {

struct Mat4;
struct Color;

struct GlInstance {
    float model[16];
    /// Column-major 3x3: turns local normals into world ones (up to length).
    float normal[9];
    float color[4];

    static GlInstance Make(const Mat4& model, Color color);
    /// Points the instance attributes of the bound vertex array at `buffer`, starting at
    /// instance `first`.
    static void EnableAttributes(GLuint buffer, size_t first);
};

}  // namespace engine
