/*
 * Checks when a runner counts as standing on something. Each test builds boxes and a capsule
 * through the fixture, moves the runner, then compares `IsGrounded`, the feet position and the
 * hits its listener recorded. A move with length is judged by what it touches on the way, while a
 * zero move looks for support under the feet and reports no hits.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using engine::CharacterController;
using engine::Vec3;
using physicstest::ExpectNear;

namespace {

class GroundedTest : public physicstest::PhysicsFixture {};

TEST_F(GroundedTest, MovingTouchesDecideGrounded) {
    struct Case {
        const char* name;
        Vec3 delta;
        bool grounded;
    };
    const Case cases[] = {
        {"pressed down", {0, -0.1f, 0}, true},
        {"forward with a little gravity", {0, -0.01f, 1}, true},
        {"slid along the ground", {0, 0, 1}, false},
        {"jumped", {0, 1, 0}, false},
        {"ran into a wall", {0, 0, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        Ground();
        // The near face is at z = 5.5 - 0.5 = 5, so the move of 10 is stopped by the wall.
        // Touching a wall does not ground the runner.
        Box("Wall", {0, 1, 5.5f}, {4, 2, 1});
        CharacterController* runner = Runner({0, SKIN, 0});
        // Pressing down first makes each case start grounded, so a false result must come from the
        // case's own move.
        runner->Move({0, -1, 0});
        ASSERT_TRUE(runner->IsGrounded());
        runner->Move(c.delta);
        EXPECT_EQ(runner->IsGrounded(), c.grounded);
    }
}

TEST_F(GroundedTest, ZeroMoveRetestsSupportWithoutHits) {
    struct Case {
        const char* name;
        Vec3 feet;
        bool grounded;
    };
    // The two tolerance rows bracket the limit: a gap of 0.0895 still counts as support and 0.0905
    // does not. The edge rows do the same sideways, with the platform ending at x = 1.
    const Case cases[] = {
        {"resting at the skin", {0, SKIN, 0}, true},
        {"touching", {0, 0, 0}, true},
        {"just within the tolerance", {0, SKIN + 0.0095f, 0}, true},
        {"just above the tolerance", {0, SKIN + 0.0105f, 0}, false},
        {"high above", {0, 0.5f, 0}, false},
        {"feet just past the edge", {1.05f, SKIN, 0}, true},
        {"only the rim over the edge", {1.3f, SKIN, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        Box("Platform", {0, -0.5f, 0}, {2, 1, 2});  // top at y = 0, x and z in [-1, 1]
        CharacterController* runner = Runner(c.feet);
        runner->Move({});
        EXPECT_EQ(runner->IsGrounded(), c.grounded);
        // With a tolerance of 0, even a tiny correction by the zero move would fail.
        ExpectNear(Feet(), c.feet, 0);
        EXPECT_TRUE(listener->hits.empty());
    }
}

TEST_F(GroundedTest, ZeroMoveAfterReshapingKeepsTheFeetAndLeavesOverlapsSilently) {
    Ground();
    Box("Bar", {0, 1.6f, 5.25f}, {4, 0.8f, 0.5f});  // from y = 1.2 to 2, z from 5 to 5.5
    CharacterController* runner = Runner({0, SKIN, 2});
    // Height and centre change together: a centre at half the height keeps the capsule's bottom at
    // the object's position.
    runner->height = 1;
    runner->center = {0, 0.5f, 0};
    runner->Move({});
    EXPECT_TRUE(runner->IsGrounded()) << "crouching keeps the feet on the ground";
    ExpectNear(Feet(), {0, SKIN, 2}, 0);

    // The crouched top is at 0.08 + 1 = 1.08, below the bar's underside at 1.2, so the runner
    // reaches the bar's middle at z = 5.25.
    runner->Move({0, -0.01f, 3.25f});  // crouched under the bar
    ASSERT_NEAR(Feet().z, 5.25f, 1e-5f);
    listener->hits.clear();
    runner->height = 2;
    runner->center = {0, 1, 0};
    runner->Move({});  // standing up inside the bar pushes out along the shallowest axis
    // Leaving along z takes 0.25 plus the radius 0.5, less than the 2.08 - 1.2 = 0.88 needed
    // downwards. The runner ends beyond the far face, one skin away.
    EXPECT_NEAR(Feet().z, 5.5f + 0.5f + SKIN, 1e-4f);
    EXPECT_NEAR(Feet().y, SKIN, 1e-5f);
    EXPECT_TRUE(runner->IsGrounded());
    EXPECT_TRUE(listener->hits.empty());
}

TEST_F(GroundedTest, HitCallbacksSeeGroundedFromBeforeTheMove) {
    Ground();
    Box("Wall", {0, 1, 5.5f}, {4, 2, 1});
    CharacterController* runner = Runner({0, 1, 0});
    runner->Move({0, -2, 0});
    ASSERT_EQ(listener->hits.size(), 1u);
    // The landing hit still sees false: the new state is set only after the callbacks of that
    // move.
    EXPECT_FALSE(listener->hits[0].groundedDuring);
    EXPECT_TRUE(runner->IsGrounded());

    runner->Move({0, 0, 10});
    ASSERT_EQ(listener->hits.size(), 2u);
    EXPECT_EQ(listener->hits[1].box, "Wall");
    EXPECT_TRUE(listener->hits[1].groundedDuring);
    EXPECT_FALSE(runner->IsGrounded());
}

}  // namespace
