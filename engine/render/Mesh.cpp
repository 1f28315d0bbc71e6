#include "engine/render/Mesh.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr int SEGMENTS = 16;  // around the y axis
constexpr int RINGS = 12;     // pole to pole
constexpr float PI = std::numbers::pi_v<float>;

/// Builds shapes and keeps every triangle's winding consistent with its normals, so the
/// generators below need not care which way round they list corners.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) : mesh(std::make_shared<Mesh>()) {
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
            for (int s = 0; s < SEGMENTS; ++s) {
                float a = 2 * PI * static_cast<float>(s) / SEGMENTS;
                float cx = std::cos(a), cz = std::sin(a);
                Vertex({cx * ring.radius, ring.y, cz * ring.radius},
                       {cx * ring.nr, ring.ny, cz * ring.nr});
            }
        }
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            for (std::uint32_t s = 0; s < SEGMENTS; ++s) {
                std::uint32_t next = (s + 1) % SEGMENTS;
                QuadFace(starts[r] + s, starts[r] + next, starts[r + 1] + next, starts[r + 1] + s);
            }
        }
    }

    /// A flat disc at height y facing up (ny > 0) or down.
    void Cap(float y, float radius, float ny) {
        std::uint32_t centre = Vertex({0, y, 0}, {0, ny, 0});
        std::uint32_t first = centre + 1;
        for (int s = 0; s < SEGMENTS; ++s) {
            float a = 2 * PI * static_cast<float>(s) / SEGMENTS;
            Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0});
        }
        for (std::uint32_t s = 0; s < SEGMENTS; ++s) {
            Triangle(centre, first + s, first + (s + 1) % SEGMENTS);
        }
    }

    std::shared_ptr<Mesh> Finish() {
        mesh->RecalculateBounds();
        return mesh;
    }

private:
    std::shared_ptr<Mesh> mesh;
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

std::shared_ptr<Mesh> BuildSphere() {
    MeshBuilder b("Sphere");
    std::vector<MeshBuilder::Ring> rings;
    AddHemisphereRings(rings, 0, 0.5f, PI / 2, -PI / 2, RINGS);
    b.Lathe(rings);
    return b.Finish();
}

std::shared_ptr<Mesh> BuildCapsule() {
    MeshBuilder b("Capsule");
    std::vector<MeshBuilder::Ring> rings;
    // Two hemispheres of radius 0.5 centred 0.5 above and below the middle; the band
    // joining their equators is the straight part.
    AddHemisphereRings(rings, 0.5f, 0.5f, PI / 2, 0, RINGS / 2);
    AddHemisphereRings(rings, -0.5f, 0.5f, 0, -PI / 2, RINGS / 2);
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

std::shared_ptr<Mesh> BuildCylinder() {
    MeshBuilder b("Cylinder");
    b.Lathe({{1, 0.5f, 0, 1}, {-1, 0.5f, 0, 1}});
    b.Cap(1, 0.5f, 1);
    b.Cap(-1, 0.5f, -1);
    return b.Finish();
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Cube() {
    static const std::shared_ptr<Mesh> shape = BuildCube();
    return shape;
}

std::shared_ptr<Mesh> Mesh::Sphere() {
    static const std::shared_ptr<Mesh> shape = BuildSphere();
    return shape;
}

std::shared_ptr<Mesh> Mesh::Capsule() {
    static const std::shared_ptr<Mesh> shape = BuildCapsule();
    return shape;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    static const std::shared_ptr<Mesh> shape = BuildQuad();
    return shape;
}

std::shared_ptr<Mesh> Mesh::Cylinder() {
    static const std::shared_ptr<Mesh> shape = BuildCylinder();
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
