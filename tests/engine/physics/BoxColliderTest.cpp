/*
 * Checks the world-space box that a BoxCollider reports for its centre, size and chain of
 * transforms, and which colliders the physics world counts. The bounds are read straight from the
 * collider after its transform is set, with no Step between. Counting follows enabling and
 * activation at once, while a destroyed object is counted out after a Step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::Vec3;
using physicstest::ExpectNear;

namespace {

class BoxColliderTest : public physicstest::PhysicsFixture {};

TEST_F(BoxColliderTest, WorldBoundsFollowTheTransformChainAsAnAxisAlignedBox) {
    struct Pose {
        Vec3 position, euler, scale;
    };
    struct Case {
        const char* name;
        Pose parent, child;
        Vec3 center, size;
        Vec3 min, max;
    };
    const Pose none{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
    const float r2 = std::sqrt(2.0f);
    // The parent case, traced: child position plus box centre is (1, 0, 1), the scale makes it (2,
    // 0, 2) and the half turn (-2, 0, -2). The half size doubles to 1, so x and z run from -3 to
    // -1. In the mirrored case the centre goes to x = -1, and min must still be below max.
    const Case cases[] = {
        {"offset centre",
         none,
         {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}},
         {0, 0.5f, 0},
         {1, 2, 3},
         {0.5f, 1.5f, 1.5f},
         {1.5f, 3.5f, 4.5f}},
        {"quarter turn about y",
         none,
         {{0, 0, 0}, {0, 90, 0}, {1, 1, 1}},
         {0, 0, 0},
         {1, 2, 4},
         {-2, -1, -0.5f},
         {2, 1, 0.5f}},
        {"scaled then turned about x",
         none,
         {{0, 0, 0}, {90, 0, 0}, {2, 1, 1}},
         {0, 0, 0},
         {1, 1, 3},
         {-1, -1.5f, -0.5f},
         {1, 1.5f, 0.5f}},
        {"under a scaled half-turned parent",
         {{0, 0, 0}, {0, 180, 0}, {2, 2, 2}},
         {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}},
         {0, 0, 1},
         {1, 1, 1},
         {-3, -1, -3},
         {-1, 1, -1}},
        {"mirrored by a negative scale",
         none,
         {{0, 0, 0}, {0, 0, 0}, {-1, 1, 1}},
         {1, 0, 0},
         {2, 2, 2},
         {-2, -1, -1},
         {0, 1, 1}},
        {"eighth turn keeps the corners' box",
         none,
         {{0, 0, 0}, {0, 45, 0}, {1, 1, 1}},
         {0, 0, 0},
         {2, 2, 2},
         {-r2, -1, -r2},
         {r2, 1, r2}},
    };
    // The engine is not restarted, so objects of earlier cases remain; they do not affect the
    // bounds of a new box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = E().CreateObject("Parent");
        parent->transform.SetPosition(c.parent.position);
        parent->transform.SetEuler(c.parent.euler);
        parent->transform.SetLocalScale(c.parent.scale);
        GameObject* child = E().CreateObject("Child", &parent->transform);
        child->transform.SetLocalPosition(c.child.position);
        child->transform.SetLocalEuler(c.child.euler);
        child->transform.SetLocalScale(c.child.scale);
        auto* box = child->Add<BoxCollider>();
        box->center = c.center;
        box->size = c.size;
        engine::Bounds b = box->WorldBounds();
        ExpectNear(b.min, c.min, 1e-5f, "min");
        ExpectNear(b.max, c.max, 1e-5f, "max");
    }
}

TEST_F(BoxColliderTest, QuarterTurnsGiveExactBounds) {
    // Exact, so flush track pieces stay flush instead of overlapping by rounding noise.
    struct Case {
        Vec3 euler, half;
    };
    // The box has half sizes (0.5, 1, 2). A quarter turn about y swaps x and z, giving (2, 1,
    // 0.5).
    for (const Case& c : {Case{{0, 90, 0}, {2, 1, 0.5f}}, Case{{90, 0, 0}, {0.5f, 2, 1}},
                          Case{{0, 0, 90}, {1, 0.5f, 2}}, Case{{180, 90, 0}, {2, 1, 0.5f}}}) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        BoxCollider* box = Box("Turned", {0, 0, 0}, {1, 2, 4});
        box->Xform().SetEuler(c.euler);
        engine::Bounds b = box->WorldBounds();
        // Compared without a tolerance on purpose, so a sine or cosine that is only nearly 0 or 1
        // would fail here.
        EXPECT_EQ(b.min, -c.half);
        EXPECT_EQ(b.max, c.half);
    }
}

TEST_F(BoxColliderTest, WorldCountsEnabledBoxesOnActiveObjectsOnly) {
    BoxCollider* a = Box("A", {0, 0, 0}, {1, 1, 1});
    BoxCollider* b = Box("B", {0, 0, 5}, {1, 1, 1});
    BoxCollider* c = Box("C", {0, 0, 10}, {1, 1, 1}, 0, true);
    GameObject* coin = E().assets.CreateTemplate("Coin");
    coin->Add<BoxCollider>();
    // C is a trigger and is counted like the solid boxes.
    EXPECT_EQ(World().ColliderCount(), 3u) << "templates never join the world";

    a->SetEnabled(false);
    b->Owner().SetActive(false);
    EXPECT_EQ(World().ColliderCount(), 1u);
    E().Destroy(&c->Owner());
    // Lets the destroy take effect before the count is read again.
    Step();
    EXPECT_EQ(World().ColliderCount(), 0u);

    b->Owner().SetActive(true);
    E().Instantiate(*coin);
    // B and the new coin are counted; A is still disabled.
    EXPECT_EQ(World().ColliderCount(), 2u);
}

}  // namespace
