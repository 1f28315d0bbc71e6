#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// Segments around the y axis of each detail level of the round shapes, finest first.
// Multiples of four keep a vertex on each of the x and z axes, so every level has the same
// bounds.
constexpr int LEVEL_SEGMENTS[] = {16, 12, 8};
// How far, in pixels, a level's outline may fall inside the true round one where it is drawn.
constexpr float SILHOUETTE_ERROR = 0.6f;
// The round shapes' radius about the y axis.
constexpr float ROUND_RADIUS = 0.5f;

/// Rings pole to pole for a sphere of `segments`: even, so there is an equator (the capsule
/// splits there), and at least half the segments, so the outline is never coarser from pole
/// to pole than around (12 for 16, as before there were levels).
int RingsFor(int segments) {
    return std::max(2, segments * 3 / 8 * 2);
}

/// Builds shapes and keeps every triangle's winding consistent with its normals, so the
/// generators below need not care which way round they list corners.
class MeshBuilder {
public:
    /// `segments` around the y axis for Lathe and Cap.
    explicit MeshBuilder(std::string name, int segments = 0)
        : mesh(std::make_shared<Mesh>()), segments(segments) {
        mesh->name = std::move(name);
    }

    std::uint32_t Vertex(Vec3 p, Vec3 n) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(n.Normalized());
        return static_cast<std::uint32_t>(mesh->positions.size() - 1);
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& p = mesh->positions;
        const auto& n = mesh->normals;
        Vec3 facing = (p[b] - p[a]).Cross(p[c] - p[a]);
        if (facing.SqrLength() < 1e-12f) return;  // collapsed at a pole
        // The engine's axes are left-handed, so a face seen counter-clockwise from the
        // viewer has this cross product pointing away from its outward normal.
        if (facing.Dot(n[a] + n[b] + n[c]) > 0) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }

    void QuadFace(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    /// Rings of vertices around y joined into bands; each ring is (y, radius, normal y,
    /// normal radial scale). Poles are rings of radius 0.
    struct Ring {
        float y, radius, ny, nr;
    };
    void Lathe(const std::vector<Ring>& rings) {
        std::vector<std::uint32_t> starts;
        for (const Ring& ring : rings) {
            starts.push_back(static_cast<std::uint32_t>(mesh->positions.size()));
            for (int s = 0; s < segments; ++s) {
                float a = 2 * PI * static_cast<float>(s) / static_cast<float>(segments);
                float cx = std::cos(a), cz = std::sin(a);
                Vertex({cx * ring.radius, ring.y, cz * ring.radius},
                       {cx * ring.nr, ring.ny, cz * ring.nr});
            }
        }
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            for (std::uint32_t s = 0; s < Segments(); ++s) {
                std::uint32_t next = (s + 1) % Segments();
                QuadFace(starts[r] + s, starts[r] + next, starts[r + 1] + next, starts[r + 1] + s);
            }
        }
    }

    /// A flat disc at height y facing up (ny > 0) or down.
    void Cap(float y, float radius, float ny) {
        std::uint32_t centre = Vertex({0, y, 0}, {0, ny, 0});
        std::uint32_t first = centre + 1;
        for (int s = 0; s < segments; ++s) {
            float a = 2 * PI * static_cast<float>(s) / static_cast<float>(segments);
            Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0});
        }
        for (std::uint32_t s = 0; s < Segments(); ++s) {
            Triangle(centre, first + s, first + (s + 1) % Segments());
        }
    }

    std::shared_ptr<Mesh> Finish() {
        mesh->RecalculateBounds();
        return mesh;
    }

private:
    std::uint32_t Segments() const { return static_cast<std::uint32_t>(segments); }

    std::shared_ptr<Mesh> mesh;
    int segments;
};

/// Rings of a hemisphere of radius r centred at height cy, from latitude `from` to `to`
/// (radians, +pi/2 is the top pole), `steps` bands.
void AddHemisphereRings(std::vector<MeshBuilder::Ring>& rings, float cy, float r, float from,
                        float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float lat = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        float c = std::cos(lat), s = std::sin(lat);
        rings.push_back({cy + r * s, std::fabs(c) < 1e-6f ? 0.0f : r * c, s, c});
    }
}

std::shared_ptr<Mesh> BuildCube() {
    MeshBuilder b("Cube");
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n;
            n[axis] = sign;
            Vec3 u, v;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            Vec3 c = n * 0.5f;
            std::uint32_t first = b.Vertex(c - u - v, n);
            b.Vertex(c + u - v, n);
            b.Vertex(c + u + v, n);
            b.Vertex(c - u + v, n);
            b.QuadFace(first, first + 1, first + 2, first + 3);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> BuildSphere(int segments) {
    MeshBuilder b("Sphere", segments);
    std::vector<MeshBuilder::Ring> rings;
    AddHemisphereRings(rings, 0, 0.5f, PI / 2, -PI / 2, RingsFor(segments));
    b.Lathe(rings);
    return b.Finish();
}

std::shared_ptr<Mesh> BuildCapsule(int segments) {
    MeshBuilder b("Capsule", segments);
    std::vector<MeshBuilder::Ring> rings;
    // Two hemispheres of radius 0.5 centred 0.5 above and below the middle; the band
    // joining their equators is the straight part.
    const int bands = RingsFor(segments);
    AddHemisphereRings(rings, 0.5f, 0.5f, PI / 2, 0, bands / 2);
    AddHemisphereRings(rings, -0.5f, 0.5f, 0, -PI / 2, bands / 2);
    b.Lathe(rings);
    return b.Finish();
}

std::shared_ptr<Mesh> BuildQuad() {
    MeshBuilder b("Quad");
    Vec3 n{0, 0, -1};
    std::uint32_t first = b.Vertex({-0.5f, -0.5f, 0}, n);
    b.Vertex({0.5f, -0.5f, 0}, n);
    b.Vertex({0.5f, 0.5f, 0}, n);
    b.Vertex({-0.5f, 0.5f, 0}, n);
    b.QuadFace(first, first + 1, first + 2, first + 3);
    return b.Finish();
}

std::shared_ptr<Mesh> BuildCylinder(int segments) {
    MeshBuilder b("Cylinder", segments);
    b.Lathe({{1, 0.5f, 0, 1}, {-1, 0.5f, 0, 1}});
    b.Cap(1, 0.5f, 1);
    b.Cap(-1, 0.5f, -1);
    return b.Finish();
}

/// How far the outline of a round part of radius 1 with `segments` can fall inside the
/// true one. A circle drawn with n segments falls up to 1 - cos(pi / n) inside, between two
/// corners; on a dome the worst point also lies between two rings, further from every corner.
float WorstGap(int segments, bool domed) {
    float cosine = std::cos(PI / static_cast<float>(segments));
    if (domed) cosine *= std::cos(PI / static_cast<float>(2 * RingsFor(segments)));
    return 1 - cosine;
}

/// The finest level of a round shape with the coarser ones chained behind it, each taking
/// over below the size where its outline is still within SILHOUETTE_ERROR.
std::shared_ptr<Mesh> WithCoarserLevels(std::shared_ptr<Mesh> (*build)(int segments), bool domed) {
    std::shared_ptr<Mesh> finest = build(LEVEL_SEGMENTS[0]);
    // The renderer measures the bounding radius, which is larger than the round part's.
    const float boundingPerRound = finest->bounds.Extents().Length() / ROUND_RADIUS;
    Mesh* level = finest.get();
    for (size_t i = 1; i < std::size(LEVEL_SEGMENTS); ++i) {
        level->coarser = build(LEVEL_SEGMENTS[i]);
        level->coarserBelow =
            SILHOUETTE_ERROR / WorstGap(LEVEL_SEGMENTS[i], domed) * boundingPerRound;
        level = level->coarser.get();
    }
    return finest;
}

}  // namespace

Mesh::Mesh(const Mesh& other)
    : Resource(other),
      name(other.name),
      positions(other.positions),
      normals(other.normals),
      indices(other.indices),
      bounds(other.bounds) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    Resource::operator=(other);
    name = other.name;
    positions = other.positions;
    normals = other.normals;
    indices = other.indices;
    bounds = other.bounds;
    coarser.reset();
    coarserBelow = 0;
    return *this;
}

std::shared_ptr<Mesh> Mesh::Cube() {
    static const std::shared_ptr<Mesh> shape = BuildCube();
    return shape;
}

std::shared_ptr<Mesh> Mesh::Sphere() {
    static const std::shared_ptr<Mesh> shape = WithCoarserLevels(&BuildSphere, true);
    return shape;
}

std::shared_ptr<Mesh> Mesh::Capsule() {
    static const std::shared_ptr<Mesh> shape = WithCoarserLevels(&BuildCapsule, true);
    return shape;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    static const std::shared_ptr<Mesh> shape = BuildQuad();
    return shape;
}

std::shared_ptr<Mesh> Mesh::Cylinder() {
    static const std::shared_ptr<Mesh> shape = WithCoarserLevels(&BuildCylinder, false);
    return shape;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    bounds = {positions[0], positions[0]};
    for (Vec3 p : positions) bounds.Encapsulate(p);
}

bool Mesh::IsDrawable() const {
    if (positions.empty() || normals.size() != positions.size()) return false;
    if (indices.empty() || indices.size() % 3 != 0) return false;
    for (std::uint32_t i : indices) {
        if (i >= positions.size()) return false;
    }
    return true;
}

}  // namespace engine
