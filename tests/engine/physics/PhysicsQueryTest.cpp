/*
 * Checks ray casts and box overlaps against the physics world. Boxes are placed through the
 * fixture and `World()` is asked directly, with no runner involved. The tests cover which boxes a
 * query selects by distance, layer mask and trigger flag, and the order in which overlaps list
 * them. They also change boxes between queries, by moving, relayering or disabling them, and
 * expect the next answer to follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"

using engine::ALL_LAYERS;
using engine::BoxCollider;
using engine::RayHit;
using engine::Vec3;
using physicstest::ExpectNear;

namespace {

class PhysicsQueryTest : public physicstest::PhysicsFixture {
protected:
    // Keeps the order of the result, so a comparison checks both which boxes came back and their
    // sequence.
    static std::vector<std::string> Names(const std::vector<BoxCollider*>& boxes) {
        std::vector<std::string> out;
        for (BoxCollider* b : boxes) out.push_back(b->Owner().Name());
        return out;
    }
};

TEST_F(PhysicsQueryTest, RayCastFindsTheNearestSelectedBox) {
    Box("Near", {0, 0, 5}, {2, 2, 2}, 1);       // faces z = 4 and 6, top y = 1
    Box("Far", {0, 0, 10}, {2, 2, 2}, 2);       // front face z = 9
    Trigger("Coin", {0, 0, 2}, {2, 2, 1});      // front face z = 1.5, layer 0
    Box("Distant", {0, 0, 400}, {2, 2, 2}, 4);  // many cells down the track
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float maxDistance;
        // Bit n selects layer n, so `1u << 2` accepts Far and passes over Near on layer 1.
        std::uint32_t mask;
        bool triggers;
        const char* expected;  // nullptr: no hit
        float distance;
        Vec3 normal;
    };
    // Distances are in world units from the origin: direction {0, 0, 3} still gives 4. The maximum
    // is inclusive, so 4 reaches the face at z = 4 and 3.9 does not. A ray starting at z = 5 is
    // inside Near and reports Far at 9 - 5 = 4.
    const Case cases[] = {
        {"nearest solid", {0, 0, 0}, {0, 0, 1}, 100, ALL_LAYERS, false, "Near", 4, {0, 0, -1}},
        {"mask skips the nearer", {0, 0, 0}, {0, 0, 1}, 100, 1u << 2, false, "Far", 9, {0, 0, -1}},
        {"too short", {0, 0, 0}, {0, 0, 1}, 3.9f, ALL_LAYERS, false, nullptr, 0, {}},
        {"reaches exactly", {0, 0, 0}, {0, 0, 1}, 4, ALL_LAYERS, false, "Near", 4, {0, 0, -1}},
        {"triggers when asked",
         {0, 0, 0},
         {0, 0, 1},
         100,
         ALL_LAYERS,
         true,
         "Coin",
         1.5f,
         {0, 0, -1}},
        {"unnormalised direction",
         {0, 0, 0},
         {0, 0, 3},
         100,
         ALL_LAYERS,
         false,
         "Near",
         4,
         {0, 0, -1}},
        {"starting inside skips that box",
         {0, 0, 5},
         {0, 0, 1},
         100,
         ALL_LAYERS,
         false,
         "Far",
         4,
         {0, 0, -1}},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, ALL_LAYERS, false, nullptr, 0, {}},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, ALL_LAYERS, false, nullptr, 0, {}},
        {"down onto a top",
         {0.5f, 5, 4.5f},
         {0, -1, 0},
         10,
         ALL_LAYERS,
         false,
         "Near",
         4,
         {0, 1, 0}},
        {"far down the track",
         {0, 0, 0},
         {0, 0, 1},
         1000,
         1u << 4,
         false,
         "Distant",
         399,
         {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayHit hit;
        bool found = World().RayCast(c.origin, c.direction, c.maxDistance, c.mask, hit, c.triggers);
        // Stops here on a mismatch, because the checks below read `hit.collider`, which means
        // something only after a hit.
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->Owner().Name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        ExpectNear(hit.normal, c.normal);
        // The point must agree with the distance along the unit direction: {0, 0, 3} with distance
        // 4 gives z = 4, not 12.
        ExpectNear(hit.point, c.origin + c.direction.Normalized() * c.distance);
    }
}

TEST_F(PhysicsQueryTest, OverlapBoxSelectsByLayerInRegistrationOrder) {
    // Registered far-first so cell order and registration order disagree.
    Box("P", {0, 0, 20}, {1, 1, 1}, 0);
    Box("Q", {0, 0, 0}, {1, 1, 1}, 1);
    Trigger("S", {0, 0, 5}, {1, 1, 1});
    Box("R", {0, 0, 10}, {1, 1, 1}, 2);
    using NameList = std::vector<std::string>;
    struct Case {
        const char* name;
        Vec3 center, half;
        std::uint32_t mask;
        bool triggers;
        NameList expected;
    };
    // A query covers its centre plus and minus the half extents, so z = 10 with 12 spans -2 to 22
    // and takes in all four boxes. S is listed third because it was registered third. The touching
    // row ends at z = -0.5, exactly on Q's face, and negative extents still find R.
    const Case cases[] = {
        {"all solids", {0, 0, 10}, {1, 1, 12}, ALL_LAYERS, false, {"P", "Q", "R"}},
        {"layers 0 and 2", {0, 0, 10}, {1, 1, 12}, (1u << 0) | (1u << 2), false, {"P", "R"}},
        {"with triggers", {0, 0, 10}, {1, 1, 12}, ALL_LAYERS, true, {"P", "Q", "S", "R"}},
        {"touching a face counts", {0, 0, -1}, {1, 1, 0.5f}, ALL_LAYERS, false, {"Q"}},
        {"between boxes", {0, 0, 15}, {1, 1, 1}, ALL_LAYERS, true, {}},
        {"negative extents", {0, 0, 10}, {-1, -1, -1}, ALL_LAYERS, false, {"R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Names(World().OverlapBox(c.center, c.half, c.mask, c.triggers)), c.expected);
    }
}

TEST_F(PhysicsQueryTest, QueriesSeeBoxesAsTheyAreNow) {
    BoxCollider* box = Box("Train", {0, 0, 5}, {2, 2, 2});
    Step(2);
    box->Xform().SetPosition({0, 0, 300});
    // No step runs between the move and this query, so the overlap must already miss the box at
    // its old place.
    EXPECT_TRUE(World().OverlapBox({0, 0, 5}, {1, 1, 1}, ALL_LAYERS).empty());
    Step();
    RayHit hit;
    ASSERT_TRUE(World().RayCast({0, 0, 0}, {0, 0, 1}, 1000, ALL_LAYERS, hit));
    // The box is 2 deep, so its front face is at 300 - 1 = 299.
    EXPECT_FLOAT_EQ(hit.distance, 299);

    box->Owner().SetLayer(3);
    // The layer change also counts without a step: the mask for layer 0 no longer selects the box.
    EXPECT_FALSE(World().RayCast({0, 0, 0}, {0, 0, 1}, 1000, 1u << 0, hit));
    box->Xform().SetPosition({0, 0, NAN});  // a broken pose is ignored, not a crash
    Step();
    EXPECT_FALSE(World().RayCast({0, 0, 0}, {0, 0, 1}, 1000, ALL_LAYERS, hit));
    // Even a query reaching 1000 each way on all layers leaves out a box whose position is not a
    // number.
    EXPECT_TRUE(World().OverlapBox({0, 0, 0}, {1000, 1000, 1000}, ALL_LAYERS).empty());
    // A finite position brings the box back, so it has to stay registered while its pose is
    // unusable.
    box->Xform().SetPosition({0, 0, 7});
    Step();
    EXPECT_EQ(World().OverlapBox({0, 0, 7}, {1, 1, 1}, ALL_LAYERS).size(), 1u);
}

TEST_F(PhysicsQueryTest, BoxesLeavingAndRejoiningKeepTheRestInOrder) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 8; ++i) {
        boxes.push_back(Box("B" + std::to_string(i), {0, 0, i * 6.0f}, {1, 1, 1}));
    }
    Step(2);
    for (int i = 0; i < 8; i += 2) boxes[i]->SetEnabled(false);
    // B0, B2, B4 and B6 have left. B4 rejoins at the end of the order instead of taking its old
    // slot, hence B1, B3, B5, B7, B4 below.
    boxes[4]->SetEnabled(true);
    // Spans z = -1 to 43, enough for all eight places from 0 to 42, so a missing name means a
    // disabled box.
    EXPECT_EQ(Names(World().OverlapBox({0, 0, 21}, {1, 1, 22}, ALL_LAYERS)),
              (std::vector<std::string>{"B1", "B3", "B5", "B7", "B4"}));
    // Disabled boxes are not counted: 8 - 4 + 1 = 5.
    EXPECT_EQ(World().ColliderCount(), 5u);
    RayHit hit;
    // The ray starts just past B2's place, which ends at z = 12.5. The first box ahead is B3, with
    // its face at 17.5.
    ASSERT_TRUE(World().RayCast({0, 0, 13}, {0, 0, 1}, 100, ALL_LAYERS, hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "B3");
}

}  // namespace
