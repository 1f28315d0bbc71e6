#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
};

const ShapeCase SHAPES[] = {
    {"Cube", &Mesh::Cube, {1, 1, 1}, true},         {"Sphere", &Mesh::Sphere, {1, 1, 1}, true},
    {"Capsule", &Mesh::Capsule, {1, 2, 1}, true},   {"Quad", &Mesh::Quad, {1, 1, 0}, false},
    {"Cylinder", &Mesh::Cylinder, {1, 2, 1}, true},
};

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(MeshTest, BuiltInShapesHaveTheirSizeAndSaneArrays) {
    for (const ShapeCase& shape : SHAPES) {
        std::shared_ptr<Mesh> mesh = shape.make();
        ASSERT_TRUE(mesh) << shape.name;
        EXPECT_EQ(mesh, shape.make()) << shape.name << " is built once and shared";
        EXPECT_TRUE(mesh->IsDrawable()) << shape.name;
        ExpectNear(mesh->bounds.Size(), shape.size, shape.name);
        ExpectNear(mesh->bounds.Center(), Vec3{}, shape.name);
        for (size_t i = 0; i < mesh->normals.size(); ++i) {
            EXPECT_NEAR(mesh->normals[i].Length(), 1.0f, 1e-4f) << shape.name;
            if (shape.closed) {
                EXPECT_GT(mesh->normals[i].Dot(mesh->positions[i]), 0) << shape.name << " " << i;
            }
        }
    }
    EXPECT_EQ(Mesh::Quad()->normals[0], (Vec3{0, 0, -1}));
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
        const Mesh& mesh = *shape.make();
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
                float screenArea = (sb.x - sa.x) * (sc.y - sa.y) - (sb.y - sa.y) * (sc.x - sa.x);
                if (towards > 0) ++facing;
                EXPECT_EQ(screenArea > 0, towards > 0)
                    << shape.name << " triangle " << t / 3 << " from " << eye.position.x << ","
                    << eye.position.y << "," << eye.position.z;
            }
        }
        EXPECT_GT(facing, 0) << shape.name;
    }
}

}  // namespace
