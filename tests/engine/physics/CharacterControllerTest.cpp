/*
 * Moves a capsule-shaped runner against boxes and checks where its feet end, which hits are
 * reported and whether it counts as grounded. Move acts at once: it sweeps the capsule along the
 * delta, stops it SKIN short of a surface, reports the hit to listeners and slides on with what is
 * left. Tests can therefore check the result straight after the call, without a Step. Table-driven
 * tests restart the engine for each case, since boxes left behind would block the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

using engine::BoxCollider;
using engine::CharacterController;
using engine::GameObject;
using engine::Vec3;
using physicstest::ExpectNear;

namespace {

class CharacterControllerTest : public physicstest::PhysicsFixture {};

TEST_F(CharacterControllerTest, StopsSkinAwayFromTheSurfaceItRunsInto) {
    // The runner heads diagonally for the vertical edge at x = z = 1. It stops when the edge is
    // 0.5 + SKIN away, so x and z each fall short by that distance over the square root of 2.
    const float edge = 1 - (0.5f + SKIN) / std::sqrt(2.0f);
    const float diag = 1 / std::sqrt(2.0f);
    const float third = 1 / std::sqrt(3.0f);
    // The lower ball of the capsule meets the corner (1, 0, 1) along the space diagonal, so its
    // centre is this far from the corner on each axis. The feet are 0.5 below that centre, hence
    // corner - 0.5 for their height.
    const float corner = (0.5f + SKIN) * third;
    // The end is where the runner rests after any sliding, while normal and point belong to the
    // first contact.
    struct Case {
        const char* name;
        Vec3 boxCenter, boxSize;
        Vec3 feet, delta;
        Vec3 end, normal, point;
        bool grounded;
    };
    // In "falls forward" the runner touches down after dropping 2 - SKIN and has gone as far
    // forward, so the contact is at z = 2 - SKIN; the rest of the forward motion then slides it to
    // 4. The ceiling is at y = 3 and the capsule 2 high, which leaves the feet at 1 - SKIN.
    const Case cases[] = {
        {"lands on a top",
         {0, -0.5f, 0},
         {10, 1, 10},
         {0, 3, 0},
         {0, -5, 0},
         {0, SKIN, 0},
         {0, 1, 0},
         {0, 0, 0},
         true},
        {"falls forward onto a top",
         {0, -0.5f, 0},
         {10, 1, 10},
         {0, 2, 0},
         {0, -4, 4},
         {0, SKIN, 4},
         {0, 1, 0},
         {0, 0, 2 - SKIN},
         true},
        {"blocked by a front face",
         {0, 1, 5.5f},
         {2, 2, 1},
         {0, 0, 0},
         {0, 0, 10},
         {0, 0, 5 - 0.5f - SKIN},
         {0, 0, -1},
         {0, 1, 5},
         false},
        {"slides along a side wall",
         {2.5f, 1, 0},
         {1, 2, 20},
         {0, 0, 0},
         {3, 0, 3},
         {2 - 0.5f - SKIN, 0, 3},
         {-1, 0, 0},
         {2, 1, 2 - 0.5f - SKIN},
         false},
        {"meets a vertical edge",
         {2, 1, 2},
         {2, 2, 2},
         {0, 0, 0},
         {2, 0, 2},
         {edge, 0, edge},
         {-diag, 0, -diag},
         {1, 1, 1},
         false},
        {"meets a top corner",
         {2, -1, 2},
         {2, 2, 2},
         {0, 0.5f, 0},
         {0.9f, -0.9f, 0.9f},
         {1 - corner, corner - 0.5f, 1 - corner},
         {-third, third, -third},
         {1, 0, 1},
         false},
        {"jumps into a ceiling",
         {0, 3.5f, 0},
         {10, 1, 10},
         {0, 0, 0},
         {0, 5, 0},
         {0, 1 - SKIN, 0},
         {0, -1, 0},
         {0, 3, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        Box("Box", c.boxCenter, c.boxSize);
        CharacterController* runner = Runner(c.feet);
        runner->Move(c.delta);
        ExpectNear(Feet(), c.end);
        EXPECT_EQ(runner->IsGrounded(), c.grounded);
        ASSERT_EQ(listener->hits.size(), 1u);
        const auto& hit = listener->hits[0];
        EXPECT_EQ(hit.box, "Box");
        ExpectNear(hit.normal, c.normal, 1e-4f, "normal");
        ExpectNear(hit.point, c.point, 1e-4f, "point");
        // Direction and length describe the move as it was asked for, not the part that was
        // covered before the hit.
        ExpectNear(hit.moveDirection, c.delta.Normalized(), 1e-5f, "move direction");
        EXPECT_NEAR(hit.moveLength, c.delta.Length(), 1e-5f);
    }
}

TEST_F(CharacterControllerTest, RunsAcrossFlushGroundTilesWithoutCatchingOnSeams) {
    // Tile i covers z from i to i + 1 with its top at y = 0, so neighbours share a face exactly.
    for (int i = 0; i < 10; ++i) Box("Tile", {0, -0.5f, i + 0.5f}, {3, 1, 1});
    CharacterController* runner = Runner({0, SKIN, 0.5f});
    for (int i = 0; i < 40; ++i) {
        // The small downward part presses the runner onto the tiles, so each move finds the ground
        // again. Forty moves of 0.2 from 0.5 end at 8.5, still on the last tiles.
        runner->Move({0, -0.02f, 0.2f});
        ASSERT_TRUE(runner->IsGrounded()) << "move " << i;
    }
    ExpectNear(Feet(), {0, SKIN, 8.5f});
    // Catching on a seam would show up as a hit with a sideways normal.
    for (const auto& hit : listener->hits) EXPECT_GT(hit.normal.y, 0.99f);
}

TEST_F(CharacterControllerTest, PassesUnderAHighBarOnlyWhenCrouched) {
    struct Case {
        const char* name;
        float height, radius;
        Vec3 center;
        float endZ;
    };
    // The last capsule is 0.6 high but 1 wide, so it acts as a ball of radius 0.5 around y = 0.5.
    // It reaches up to 1 and fits under the bar.
    const Case cases[] = {
        {"standing", 2, 0.5f, {0, 1, 0}, 5 - 0.5f - SKIN},
        {"crouched", 0.6f, 0.3f, {0, 0.3f, 0}, 10},
        {"shorter than wide acts as a ball", 0.6f, 0.5f, {0, 0.5f, 0}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        Ground();
        Box("Bar", {0, 1.6f, 5.25f}, {4, 0.8f, 0.5f});  // from y = 1.2 to 2
        CharacterController* runner = Runner({0, SKIN, 0});
        runner->height = c.height;
        runner->radius = c.radius;
        // The centre has to change along with the height: at half the height it keeps the bottom
        // of the capsule at the feet.
        runner->center = c.center;
        runner->Move({0, 0, 10});
        EXPECT_NEAR(Feet().z, c.endZ, 1e-5f);
        EXPECT_FLOAT_EQ(Feet().y, SKIN);
    }
}

TEST_F(CharacterControllerTest, LongMovesDoNotTunnelThroughThinBoxes) {
    struct Case {
        const char* name;
        Vec3 boxCenter, boxSize;
        Vec3 feet, delta, end;
    };
    // The first move would end at z = 12.5, well clear of the wall between 10 and 10.2, so a test
    // of the end position alone would miss it. The diagonal fall lands at about x = 0.6 and slides
    // on to 3.
    const Case cases[] = {
        {"thin wall",
         {0, 1, 10.1f},
         {4, 2, 0.2f},
         {0, 0, 7.5f},
         {0, 0, 5},
         {0, 0, 10 - 0.5f - SKIN}},
        {"thin floor", {0, -0.1f, 0}, {4, 0.2f, 4}, {0, 2, 0}, {0, -5, 0}, {0, SKIN, 0}},
        {"thin floor crossed diagonally",
         {0, -0.1f, 0},
         {10, 0.2f, 4},
         {-1, 2, 0},
         {4, -5, 0},
         {3, SKIN, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        Box("Thin", c.boxCenter, c.boxSize);
        Runner(c.feet)->Move(c.delta);
        ExpectNear(Feet(), c.end);
        EXPECT_EQ(listener->hits.size(), 1u);
    }
}

TEST_F(CharacterControllerTest, ExcludedLayersArePassedThrough) {
    struct Case {
        std::uint32_t exclude;
        bool blocked;
    };
    // The mask has one bit per layer and the barrier is on layer 3, so bit 3 lets the runner
    // through while bit 2 changes nothing.
    for (const Case& c : {Case{0, true}, Case{1u << 3, false}, Case{1u << 2, true},
                          Case{engine::ALL_LAYERS, false}}) {
        SCOPED_TRACE(c.exclude);
        RestartEngine();
        Box("Barrier", {0, 1, 5.5f}, {2, 2, 1}, 3);
        CharacterController* runner = Runner({0, 0, 0});
        runner->excludeLayers = c.exclude;
        runner->Move({0, 0, 10});
        EXPECT_FLOAT_EQ(Feet().z, c.blocked ? 5 - 0.5f - SKIN : 10);
        EXPECT_EQ(listener->hits.size(), c.blocked ? 1u : 0u);
    }
}

TEST_F(CharacterControllerTest, SwitchedOffBoxesAreIgnoredUntilSwitchedBackOn) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider&, GameObject& parent)> off;
        std::function<void(BoxCollider&, GameObject& parent)> on;
    };
    const Case cases[] = {
        {"collider disabled", [](BoxCollider& b, GameObject&) { b.SetEnabled(false); },
         [](BoxCollider& b, GameObject&) { b.SetEnabled(true); }},
        {"object inactive", [](BoxCollider& b, GameObject&) { b.Owner().SetActive(false); },
         [](BoxCollider& b, GameObject&) { b.Owner().SetActive(true); }},
        {"parent inactive", [](BoxCollider&, GameObject& p) { p.SetActive(false); },
         [](BoxCollider&, GameObject& p) { p.SetActive(true); }},
        {"made a trigger", [](BoxCollider& b, GameObject&) { b.isTrigger = true; },
         [](BoxCollider& b, GameObject&) { b.isTrigger = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        GameObject* parent = E().CreateObject("Track");
        BoxCollider* box = Box("Barrier", {0, 1, 5.5f}, {2, 2, 1});
        box->Xform().SetParent(&parent->transform);
        CharacterController* runner = Runner({0, 0, 0});
        c.off(*box, *parent);
        // There is no Step after the switch, so the Move itself has to see the current state of
        // the box and its parents.
        runner->Move({0, 0, 10});
        EXPECT_FLOAT_EQ(Feet().z, 10);
        EXPECT_TRUE(listener->hits.empty());
        c.on(*box, *parent);
        runner->Move({0, 0, -10});
        // The runner went through to z = 10 and now comes back, so it meets the far face at z = 6.
        EXPECT_FLOAT_EQ(Feet().z, 6 + 0.5f + SKIN);
        EXPECT_EQ(listener->hits.size(), 1u);
    }
}

TEST_F(CharacterControllerTest, BoxesCarriedByTheRunnerNeverTouchIt) {
    CharacterController* runner = Runner({0, 0, 0});
    GameObject* shield = E().CreateObject("Shield", &runnerObject->transform);
    shield->Add<BoxCollider>()->center = {0, 1, 0.5f};  // sticks out of the capsule's front
    // A grandchild of the runner, so being carried has to hold for the whole hierarchy below it
    // and not just for direct children.
    GameObject* magnet = E().CreateObject("Magnet", &shield->transform);
    auto* pull = magnet->Add<BoxCollider>();
    pull->isTrigger = true;
    pull->size = {6, 2, 6};
    runner->Move({0, -0.5f, 5});
    ExpectNear(Feet(), {0, -0.5f, 5});
    // Gives triggers a frame in which they could be reported, before both lists are checked.
    Step();
    EXPECT_TRUE(listener->hits.empty());
    EXPECT_TRUE(listener->triggers.empty());
    EXPECT_EQ(World().ColliderCount(), 2u) << "others still collide with them";
}

TEST_F(CharacterControllerTest, DestroyedBoxesStopBlocking) {
    BoxCollider* box = Box("Barrier", {0, 1, 5.5f}, {2, 2, 1});
    CharacterController* runner = Runner({0, 0, 0});
    E().Destroy(&box->Owner());
    // The destroy has taken effect after this Step, before the runner moves.
    Step();
    runner->Move({0, 0, 10});
    EXPECT_FLOAT_EQ(Feet().z, 10);
    EXPECT_EQ(World().ColliderCount(), 0u);
}

TEST_F(CharacterControllerTest, CallbackThatSwitchesTheRunnerOffEndsTheMove) {
    struct Case {
        const char* name;
        std::function<void(CharacterController&)> onFirstHit;
        std::vector<std::string> hits;
        Vec3 end;
    };
    // Both axes move equally, so at the first hit, on the side wall, x and z have both reached
    // this value. If the move is cut off there, the runner stays at that point; otherwise it
    // slides along z until the front wall at z = 3.
    const float stop = 2 - 0.5f - SKIN;
    const Case cases[] = {
        {"nothing", nullptr, {"SideWall", "FrontWall"}, {stop, 0, 3 - 0.5f - SKIN}},
        {"controller disabled",
         [](CharacterController& c) { c.SetEnabled(false); },
         {"SideWall"},
         {stop, 0, stop}},
        {"object deactivated",
         [](CharacterController& c) { c.Owner().SetActive(false); },
         {"SideWall"},
         {stop, 0, stop}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        Box("SideWall", {2.5f, 1, 0}, {1, 2, 20});
        Box("FrontWall", {0, 1, 3.5f}, {10, 2, 1});
        CharacterController* runner = Runner({0, 0, 0});
        // Checks that a hit still reaches every listener on the object, even when one of them
        // switches the runner off while that hit is being delivered.
        auto* second = runnerObject->Add<physicstest::Listener>();
        if (c.onFirstHit) {
            // Holds c by reference, so the callback is good only for moves made within this pass
            // of the loop.
            listener->onHit = [&, runner](const engine::ControllerHit&) { c.onFirstHit(*runner); };
        }
        runner->Move({4, 0, 4});
        std::vector<std::string> names;
        for (const auto& hit : listener->hits) names.push_back(hit.box);
        EXPECT_EQ(names, c.hits);
        EXPECT_EQ(second->hits.size(), c.hits.size()) << "every component hears each hit";
        ExpectNear(Feet(), c.end);

        runner->Move({-1, 0, 0});  // a switched-off runner stays put
        if (c.onFirstHit) ExpectNear(Feet(), c.end);
    }
}

TEST_F(CharacterControllerTest, SwitchedOffRunnerIgnoresMovesAndBadInputIsRefused) {
    CharacterController* runner = Runner({0, 0, 0});
    runner->SetEnabled(false);
    runner->Move({0, 0, 5});
    EXPECT_EQ(Feet(), (Vec3{0, 0, 0}));
    runner->SetEnabled(true);
    runner->Move({NAN, 0, 1});
    // The whole move is refused, including its finite z part. The move made while disabled was not
    // stored up for later either.
    EXPECT_EQ(Feet(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "non-finite"));

    Step();  // the frame delta turns the move into a velocity
    runner->Move({0, 0, 1});
    // Velocity is the distance covered over the frame time, here 1 unit along z divided by STEP
    // seconds.
    ExpectNear(runner->Velocity(), Vec3{0, 0, 1} / static_cast<float>(STEP), 1e-2f);
}

}  // namespace
