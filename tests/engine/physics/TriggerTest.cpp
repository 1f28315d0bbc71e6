/*
 * Checks how a runner's object is told that it entered a trigger box. Moving only prepares an
 * entry; the callbacks come with the next physics step, so the tests call `Move`, then `Step`,
 * then read the listener's `triggers`. They cover repeat entries, paths that pass through a coin,
 * delivery order, triggers that come to the runner, and callbacks that switch things off during
 * delivery.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

using engine::BoxCollider;
using engine::CharacterController;
using engine::Vec3;

namespace {

using Names = std::vector<std::string>;

class TriggerTest : public physicstest::PhysicsFixture {
protected:
    // The coin is only 0.5 deep along z, so a long move can start before it and end behind it.
    BoxCollider* Coin(const std::string& name, Vec3 at) { return Trigger(name, at, {1, 1, 0.5f}); }
};

TEST_F(TriggerTest, EntersOnceStaysQuietAndEntersAgainAfterLeaving) {
    Coin("Coin", {0, 1, 3});
    CharacterController* runner = Runner({0, 0, 0});
    Step();
    runner->Move({0, 0, 3});
    EXPECT_TRUE(listener->triggers.empty()) << "delivered at the next physics step";
    Step();
    EXPECT_EQ(listener->triggers, Names{"Coin"});

    // From z = 3 to 3.1 the runner stays within the coin's 2.75 to 3.25, so three more steps must
    // add nothing.
    runner->Move({0, 0, 0.1f});
    Step(3);
    EXPECT_EQ(listener->triggers, Names{"Coin"}) << "staying inside";

    // A step runs while the runner is away at z = 8.1, so coming back to 3.1 counts as a new
    // entry.
    runner->Move({0, 0, 5});
    Step();
    runner->Move({0, 0, -5});
    Step();
    EXPECT_EQ(listener->triggers, (Names{"Coin", "Coin"}));
    EXPECT_TRUE(listener->hits.empty()) << "triggers never block";
    EXPECT_FLOAT_EQ(Feet().z, 3.1f);
}

TEST_F(TriggerTest, PathsThroughACoinBetweenFramesEnterIt) {
    // The wall face at 2 less the radius 0.5 and the skin gives x = 1.42, where a runner pressed
    // against the wall comes to rest.
    const float lane = 2 - 0.5f - SKIN;  // along the wall
    struct Case {
        const char* name;
        float startX;
        std::vector<Vec3> moves;
    };
    // All three end at z = 10. The last asks for 4 sideways, is held at the lane by the wall and
    // keeps its forward motion.
    const Case cases[] = {
        {"one long move", lane, {{0, 0, 10}}},
        {"many short moves", lane, std::vector<Vec3>(100, Vec3{0, 0, 0.1f})},
        {"a move that slides along a wall into it", 0, {{4, 0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        Coin("Coin", {lane, 1, 5});
        Box("Wall", {2.5f, 1, 0}, {1, 2, 40});  // x face at 2
        CharacterController* runner = Runner({c.startX, 0, 0});
        Step();
        for (Vec3 m : c.moves) runner->Move(m);
        // Both ends of the path are clear of the coin at z = 4.75 to 5.25, so only the way between
        // them can cause the entry.
        ASSERT_NEAR(Feet().z, 10, 1e-4f);
        Step();
        EXPECT_EQ(listener->triggers, Names{"Coin"});
        Step();
        EXPECT_EQ(listener->triggers, Names{"Coin"});
    }
}

TEST_F(TriggerTest, DeliversInTheOrderThePathReachesThem) {
    // Created in the reverse of the path order, so delivering in registration order would fail.
    // Both moves happen before one step, which makes the order span the corner at z = 4.
    Coin("Third", {2, 1, 4});
    Coin("Second", {0, 1, 3.5f});
    Coin("First", {0, 1, 1.5f});
    CharacterController* runner = Runner({0, 0, 0});
    Step();
    runner->Move({0, 0, 4});
    runner->Move({5, 0, 0});
    Step();
    EXPECT_EQ(listener->triggers, (Names{"First", "Second", "Third"}));
}

TEST_F(TriggerTest, TriggerArrivingAtAStillRunnerIsEntered) {
    BoxCollider* coin = Coin("Coin", {0, 1, 30});
    Runner({0, 0, 0});
    Step();
    // The runner makes no `Move` at all, so the step itself has to notice the coin that was placed
    // on it.
    coin->Xform().SetPosition({0, 1, 0});
    Step(3);
    EXPECT_EQ(listener->triggers, Names{"Coin"});
}

TEST_F(TriggerTest, OnlyEnabledTriggersOnActiveObjectsEnterWhateverTheLayer) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider&, CharacterController&)> setUp;
        bool enters;
    };
    const Case cases[] = {
        {"plain", [](BoxCollider&, CharacterController&) {}, true},
        {"collider disabled", [](BoxCollider& b, CharacterController&) { b.SetEnabled(false); },
         false},
        {"object inactive",
         [](BoxCollider& b, CharacterController&) { b.Owner().SetActive(false); }, false},
        {"on an excluded layer",
         [](BoxCollider& b, CharacterController& r) {
             // The layer masks that `excludeLayers` holds do not filter triggers: even with all
             // layers excluded the coin is entered.
             b.Owner().SetLayer(5);
             r.excludeLayers = engine::ALL_LAYERS;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        BoxCollider* coin = Coin("Coin", {0, 1, 3});
        CharacterController* runner = Runner({0, 0, 0});
        c.setUp(*coin, *runner);
        runner->Move({0, 0, 6});
        Step();
        EXPECT_EQ(listener->triggers.size(), c.enters ? 1u : 0u);
    }
}

TEST_F(TriggerTest, CallbacksMaySwitchThingsOffMidDelivery) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider& next, CharacterController&)> onFirst;
        Names expected;
    };
    const Case cases[] = {
        {"nothing", [](BoxCollider&, CharacterController&) {}, {"A", "B"}},
        {"disables the next coin",
         [](BoxCollider& next, CharacterController&) { next.SetEnabled(false); },
         {"A"}},
        {"disables the runner",
         [](BoxCollider&, CharacterController& r) { r.SetEnabled(false); },
         {"A"}},
        {"deactivates the runner",
         [](BoxCollider&, CharacterController& r) { r.Owner().SetActive(false); },
         {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        Coin("A", {0, 1, 2});
        BoxCollider* b = Coin("B", {0, 1, 4});
        CharacterController* runner = Runner({0, 0, 0});
        // This listener has no `onTrigger` of its own. It must still hear A after the first
        // listener's callback has disabled the runner or its object.
        auto* second = runnerObject->Add<physicstest::Listener>();
        // Acts only on A, since the callback also runs for B. By then the path has already crossed
        // B, so a change made here must cancel an entry that is due in the same step.
        listener->onTrigger = [&, b, runner](BoxCollider& t) {
            if (t.Owner().Name() == "A") c.onFirst(*b, *runner);
        };
        runner->Move({0, 0, 6});
        Step();
        EXPECT_EQ(listener->triggers, c.expected);
        EXPECT_EQ(second->triggers, c.expected) << "every component hears each entry";
    }
}

}  // namespace
