/// Triangle geometry: positions, per-vertex normals, indices and local bounds, an optional
/// coarser stand-in for when it is small on screen, plus the shared built-in shapes.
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
    Mesh() = default;
    /// Copies the geometry but not the stand-in (`coarser`, `coarserBelow`): a copy is made
    /// to be changed, and the original's stand-ins would no longer match it.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&&) = default;
    Mesh& operator=(Mesh&&) = default;

    std::string name;
    std::vector<Vec3> positions;
    /// One per position.
    std::vector<Vec3> normals;
    /// Three per triangle; front faces wind counter-clockwise as seen on screen.
    std::vector<std::uint32_t> indices;
    /// Local-space box around the positions (see RecalculateBounds).
    Bounds bounds;
    /// A cheaper version of the same shape and size, drawn instead when this mesh's bounding
    /// radius (half its bounds' diagonal, times the largest axis scale) covers fewer than
    /// `coarserBelow` pixels on screen, or texels in the shadow map. It may have a coarser
    /// one of its own; the renderer walks the chain as far as the size allows. Its bounds
    /// should match this mesh's: culling and the size are taken from the head of the chain.
    std::shared_ptr<Mesh> coarser;
    float coarserBelow = 0;

    /// The built-in shapes, built once and shared by everyone: copy one before changing it.
    /// All are centred on the origin. The round ones come with coarser stand-ins whose
    /// outline is off by at most about 0.6 pixels where they are drawn.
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
