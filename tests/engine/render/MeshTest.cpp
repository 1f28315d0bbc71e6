#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Mat4.h"
#include "engine/render/Mesh.h"
#include "support/SceneTestContext.h"

using engine::Mesh;
using engine::Vec3;

namespace {

struct ShapeCase {
    const char* name;
    std::shared_ptr<Mesh> (*make)();
    Vec3 size;
    bool closed;  // a solid: every normal points away from the centre
    /// For the round shapes, which come with coarser levels: how far the true shape reaches
    /// along the unit direction u.
    float (*reach)(Vec3 u);
};

const ShapeCase SHAPES[] = {
    {"Cube", &Mesh::Cube, {1, 1, 1}, true, nullptr},
    {"Sphere", &Mesh::Sphere, {1, 1, 1}, true, [](Vec3) { return 0.5f; }},
    {"Capsule",
     &Mesh::Capsule,
     {1, 2, 1},
     true,
     [](Vec3 u) { return 0.5f + 0.5f * std::fabs(u.y); }},
    {"Quad", &Mesh::Quad, {1, 1, 0}, false, nullptr},
    {"Cylinder",
     &Mesh::Cylinder,
     {1, 2, 1},
     true,
     [](Vec3 u) { return 0.5f * std::sqrt(u.x * u.x + u.z * u.z) + std::fabs(u.y); }},
};

/// The mesh and its coarser stand-ins, finest first.
std::vector<const Mesh*> Levels(const Mesh& mesh) {
    std::vector<const Mesh*> levels{&mesh};
    while (levels.back()->coarser) levels.push_back(levels.back()->coarser.get());
    return levels;
}

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(MeshTest, BuiltInShapesHaveTheirSizeAndSaneArrays) {
    for (const ShapeCase& shape : SHAPES) {
        std::shared_ptr<Mesh> first = shape.make();
        ASSERT_TRUE(first) << shape.name;
        EXPECT_EQ(first, shape.make()) << shape.name << " is built once and shared";
        const std::vector<const Mesh*> levels = Levels(*first);
        EXPECT_EQ(levels.size() > 1, shape.reach != nullptr) << shape.name;
        for (size_t level = 0; level < levels.size(); ++level) {
            const Mesh* mesh = levels[level];
            const std::string what = std::string(shape.name) + " level " + std::to_string(level);
            EXPECT_TRUE(mesh->IsDrawable()) << what;
            ExpectNear(mesh->bounds.Size(), shape.size, what);
            ExpectNear(mesh->bounds.Center(), Vec3{}, what);
            for (size_t i = 0; i < mesh->normals.size(); ++i) {
                EXPECT_NEAR(mesh->normals[i].Length(), 1.0f, 1e-4f) << what;
                if (shape.closed) {
                    EXPECT_GT(mesh->normals[i].Dot(mesh->positions[i]), 0) << what << " " << i;
                }
            }
            if (level > 0) {
                EXPECT_LT(mesh->TriangleCount(), levels[level - 1]->TriangleCount()) << what;
                EXPECT_GT(levels[level - 1]->coarserBelow, mesh->coarserBelow) << what;
            }
        }
    }
    EXPECT_EQ(Mesh::Quad()->normals[0], (Vec3{0, 0, -1}));
}

// A coarser level takes over below its finer one's coarserBelow pixels of bounding radius; up
// to that size its outline, from any side, must stay within 0.6 px of the true shape's.
TEST(MeshTest, CoarserLevelsKeepTheOutlineWhereTheyAreDrawn) {
    constexpr float PI = std::numbers::pi_v<float>;
    std::vector<Vec3> directions;
    // Every 2 degrees of latitude and 1 of longitude: near enough every gap's widest point.
    for (int lat = -90; lat <= 90; lat += 2) {
        for (int lon = 0; lon < 360; ++lon) {
            const float a = static_cast<float>(lat) * PI / 180,
                        b = static_cast<float>(lon) * PI / 180;
            directions.push_back(
                {std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b)});
        }
    }
    for (const ShapeCase& shape : SHAPES) {
        if (!shape.reach) continue;
        const std::vector<const Mesh*> levels = Levels(*shape.make());
        const float boundingRadius = levels[0]->bounds.Extents().Length();
        for (size_t level = 1; level < levels.size(); ++level) {
            const float pixelsPerUnit = levels[level - 1]->coarserBelow / boundingRadius;
            float inside = 0, outside = 0;
            for (Vec3 u : directions) {
                float reach = -1e9f;
                for (Vec3 p : levels[level]->positions) reach = std::max(reach, p.Dot(u));
                inside = std::max(inside, shape.reach(u) - reach);
                outside = std::max(outside, reach - shape.reach(u));
            }
            EXPECT_LE(inside * pixelsPerUnit, 0.61f) << shape.name << " level " << level;
            EXPECT_GT(inside * pixelsPerUnit, 0.4f)
                << shape.name << " level " << level << " could take over sooner";
            EXPECT_LT(outside, 1e-4f) << shape.name << " level " << level;
        }
    }
}

TEST(MeshTest, ACopyLeavesTheCoarserLevelsBehind) {
    // A copy is made to be changed; drawing the original's levels for it would show the
    // unchanged shape whenever it is small.
    const auto copy = std::make_shared<Mesh>(*Mesh::Sphere());
    EXPECT_EQ(copy->positions, Mesh::Sphere()->positions);
    EXPECT_FALSE(copy->coarser);
    EXPECT_EQ(copy->coarserBelow, 0);
    Mesh assigned;
    assigned.coarser = Mesh::Cube();
    assigned.coarserBelow = 5;
    assigned = *Mesh::Capsule();
    EXPECT_EQ(assigned.indices, Mesh::Capsule()->indices);
    EXPECT_FALSE(assigned.coarser);
    EXPECT_EQ(assigned.coarserBelow, 0);
}

TEST(MeshTest, IsDrawableRejectsBrokenArrays) {
    Mesh mesh = *Mesh::Cube();
    EXPECT_TRUE(mesh.IsDrawable());
    Mesh outOfRange = mesh;
    outOfRange.indices.back() = static_cast<std::uint32_t>(mesh.positions.size());
    Mesh partialTriangle = mesh;
    partialTriangle.indices.pop_back();
    Mesh missingNormals = mesh;
    missingNormals.normals.pop_back();
    Mesh empty;
    for (const Mesh* broken : {&outOfRange, &partialTriangle, &missingNormals, &empty}) {
        EXPECT_FALSE(broken->IsDrawable());
    }
}

// Faces turned towards a camera must come out counter-clockwise on screen, or the GPU's
// back-face culling drops the visible side of every shape.
class MeshWindingTest : public testsupport::SceneTestContext {};

TEST_F(MeshWindingTest, FacesTowardsTheCameraAreCounterClockwiseOnScreen) {
    struct Eye {
        Vec3 position;
    };
    const Eye eyes[] = {{{0, 0, -5}}, {{4, 3, 2}}, {{-3, -4, 1}}, {{0.5f, 6, -0.5f}}};
    auto* camera = E().CreateObject("Eye")->Add<engine::Camera>();
    for (const ShapeCase& shape : SHAPES) {
        for (const Mesh* level : Levels(*shape.make())) {
            const Mesh& mesh = *level;
            int facing = 0;
            for (const Eye& eye : eyes) {
                camera->Xform().SetPosition(eye.position);
                camera->Xform().SetRotation(engine::Quat::LookRotation(-eye.position));
                for (size_t t = 0; t < mesh.indices.size(); t += 3) {
                    Vec3 a = mesh.positions[mesh.indices[t]];
                    Vec3 b = mesh.positions[mesh.indices[t + 1]];
                    Vec3 c = mesh.positions[mesh.indices[t + 2]];
                    // The face's outward side from geometry alone: away from the centre of
                    // these convex shapes, and -z for the one-sided quad.
                    Vec3 centroid = (a + b + c) / 3.0f;
                    Vec3 plane = (b - a).Cross(c - a).Normalized();
                    Vec3 outward =
                        shape.closed ? (plane.Dot(centroid) > 0 ? plane : -plane) : Vec3{0, 0, -1};
                    float towards = outward.Dot((eye.position - centroid).Normalized());
                    if (std::fabs(towards) < 1e-3f) continue;  // seen edge-on
                    Vec3 sa = camera->WorldToScreenPoint(a, 100, 100);
                    Vec3 sb = camera->WorldToScreenPoint(b, 100, 100);
                    Vec3 sc = camera->WorldToScreenPoint(c, 100, 100);
                    float screenArea =
                        (sb.x - sa.x) * (sc.y - sa.y) - (sb.y - sa.y) * (sc.x - sa.x);
                    if (towards > 0) ++facing;
                    EXPECT_EQ(screenArea > 0, towards > 0)
                        << shape.name << " triangle " << t / 3 << " from " << eye.position.x << ","
                        << eye.position.y << "," << eye.position.z;
                }
            }
            EXPECT_GT(facing, 0) << shape.name;
        }
    }
}

}  // namespace
