/// Triangle geometry: positions, per-vertex normals, indices and local bounds, plus the
/// shared built-in shapes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vec.h"

namespace engine {

class Mesh : public Resource {
public:
    std::string name;
    std::vector<Vec3> positions;
    /// One per position.
    std::vector<Vec3> normals;
    /// Three per triangle; front faces wind counter-clockwise as seen on screen.
    std::vector<std::uint32_t> indices;
    /// Local-space box around the positions (see RecalculateBounds).
    Bounds bounds;

    /// The built-in shapes, built once and shared by everyone: copy one before changing it.
    /// All are centred on the origin.
    /// Size 1 on every axis.
    static std::shared_ptr<Mesh> Cube();
    /// Diameter 1.
    static std::shared_ptr<Mesh> Sphere();
    /// Height 2 along y (tip to tip), radius 0.5.
    static std::shared_ptr<Mesh> Capsule();
    /// 1x1 in the XY plane, one-sided, its front facing -z (towards a default camera
    /// placed behind it at negative z).
    static std::shared_ptr<Mesh> Quad();
    /// Height 2 along y, radius 0.5, with flat caps.
    static std::shared_ptr<Mesh> Cylinder();

    void RecalculateBounds();
    size_t TriangleCount() const { return indices.size() / 3; }
    /// Whether the arrays make sense to draw: normals match positions, whole triangles,
    /// every index in range.
    bool IsDrawable() const;
};

}  // namespace engine
