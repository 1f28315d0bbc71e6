/*
 * Moves, resizes or re-parents boxes after the physics world has seen them and checks that the
 * runner meets them where they are now. The usual order is to place the boxes, Step so that the
 * world takes note of them, make a change, then call Move. Whether another Step comes between the
 * change and the Move is the point of each test. The capsule has a radius of 0.5 and stops SKIN
 * short of a face.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"

using engine::BoxCollider;
using engine::CharacterController;
using engine::GameObject;
using engine::Vec3;
using physicstest::ExpectNear;

namespace {

class BoxTrackingTest : public physicstest::PhysicsFixture {};

TEST_F(BoxTrackingTest, BoxChangedSinceThePhysicsStepIsHitWhereItIsNow) {
    using engine::Transform;
    struct Case {
        const char* name;
        Vec3 local;  // the box under its parent, the parent at the origin
        std::function<void(BoxCollider&, Transform& parent)> change;
        float moveZ, endZ;
    };
    auto moveTo = [](Vec3 p) {
        // Captures p by value because the returned function outlives the call to moveTo.
        return [p](BoxCollider& b, Transform&) { b.Xform().SetPosition(p); };
    };
    const float blocked = 5 - 0.5f - SKIN;
    // The blocked cases all bring the near face to z = 5: the shifted centre gives 7 - 1.5 - 0.5,
    // the grown box 12 - 7. The turned parent sends the box to z = -5.5, behind the runner. The
    // stretched one puts its near face at 15, out of reach of a move of 10.
    const Case cases[] = {
        {"nudged forward", {0, 1, 7}, moveTo({0, 1, 5.5f}), 10, blocked},
        {"nudged back over a cell edge",
         {0, 1, 17.1f},
         moveTo({0, 1, 15.3f}),
         14.5f,
         14.8f - 0.5f - SKIN},
        {"raised from under the track", {0, -10, 5.5f}, moveTo({0, 1, 5.5f}), 10, blocked},
        {"centre shifted",
         {0, 1, 7},
         [](BoxCollider& b, Transform&) {
             b.center = {0, 0, -1.5f};
         },
         10,
         blocked},
        {"grown to reach",
         {0, 1, 12},
         [](BoxCollider& b, Transform&) {
             b.size = {2, 2, 14};
         },
         10,
         blocked},
        {"parent turned it away",
         {0, 1, 5.5f},
         [](BoxCollider&, Transform& p) {
             p.SetEuler({0, 180, 0});
         },
         10,
         10},
        {"parent stretched it away",
         {0, 1, 5.5f},
         [](BoxCollider&, Transform& p) {
             p.SetLocalScale({1, 1, 3});
         },
         10,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case in a new engine so that no box of an earlier case stands in the way.
        RestartEngine();
        GameObject* parent = E().CreateObject("Train");
        BoxCollider* box = Box("Carriage", c.local, {2, 2, 1});
        box->Xform().SetParent(&parent->transform);
        CharacterController* runner = Runner({0, 0, 0});
        Step(2);  // the world has seen the box standing still
        c.change(*box, parent->transform);
        runner->Move({0, 0, c.moveZ});
        EXPECT_FLOAT_EQ(Feet().z, c.endZ);
    }
}

TEST_F(BoxTrackingTest, MovingAndNewBoxesAreFollowedWhereverTheyJump) {
    GameObject* train = E().CreateObject("Train");
    BoxCollider* carriage = Box("Carriage", {0, 1, 95.5f}, {2, 2, 1});
    carriage->Xform().SetParent(&train->transform);
    CharacterController* runner = Runner({0, 0, 0});
    Step(2);
    train->transform.SetPosition({0, 0, -1});
    Step();  // seen moving
    // A jump of 89 units with no Step before the Move. The carriage ends at 95.5 - 90 = 5.5, so
    // its near face is at 5.
    train->transform.SetPosition({0, 0, -90});
    runner->Move({0, 0, 10});
    EXPECT_FLOAT_EQ(Feet().z, 5 - 0.5f - SKIN);

    BoxCollider* spawned = Box("Spawned", {0, 1, 200}, {2, 2, 1});
    spawned->Xform().SetPosition({0, 1, -5.5f});  // placed after joining, in the same frame
    runner->Move({0, 0, -10});
    // The runner now comes from the other side, so it stops beyond the face at -5 and the signs
    // are reversed.
    EXPECT_FLOAT_EQ(Feet().z, -5 + 0.5f + SKIN);
}

TEST_F(BoxTrackingTest, StillBoxThatJumpedFarIsHitFromTheNextFrame) {
    BoxCollider* box = Box("Barrier", {0, 1, 100}, {2, 2, 1});
    CharacterController* runner = Runner({0, 0, 0});
    Step(2);
    box->Xform().SetPosition({0, 1, 5.5f});
    // The box had stood still and then jumped 94.5 units. The world gets this Step to catch up,
    // and the test promises nothing about a move made before it.
    Step();
    runner->Move({0, 0, 10});
    EXPECT_FLOAT_EQ(Feet().z, 5 - 0.5f - SKIN);
}

TEST_F(BoxTrackingTest, BoxThatMovedIntoTheCapsulePushesItOutWithOneHit) {
    Ground();
    BoxCollider* train = Box("Train", {0, 1, 2}, {2, 2, 1});
    CharacterController* runner = Runner({0, SKIN, 0});
    Step(2);
    train->Xform().SetPosition({0, 1, 0.8f});  // front face 0.2 into the capsule
    runner->Move({0, -0.01f, 0.1f});
    // The near face is at 0.8 - 0.5 = 0.3, so the runner ends at 0.3 - 0.5 - SKIN. The forward
    // part of the move is lost.
    ExpectNear(Feet(), {0, SKIN, -0.2f - SKIN});
    int trainHits = 0;
    for (const auto& hit : listener->hits) {
        // The ground may report hits too, so only those of the train are counted.
        if (hit.box != "Train") continue;
        ++trainHits;
        ExpectNear(hit.normal, {0, 0, -1});
    }
    EXPECT_EQ(trainHits, 1);
    EXPECT_TRUE(runner->IsGrounded());
}

}  // namespace
