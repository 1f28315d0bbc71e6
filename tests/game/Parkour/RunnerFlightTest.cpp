/*
 * Drives the runner's flight from take-off to landing by calling its private start and end
 * handlers through the probe and then stepping frames. The fixture adds an inactive vehicle and a
 * level generator with a coin template, so the flight has something to show and something to drop.
 * The tests check the climb, the coin rows and the invincibility after landing, then the lane
 * chosen when a flight ends, then the freeze during a pause. Expected heights and times count each
 * frame already stepped, so an added Step shifts them.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "game/Parkour/LevelGenerator.h"

using P = PlayerControllerProbe;

namespace {

class RunnerFlightTest : public RunnerTest {
protected:
    // The vehicle starts inactive so that its activation can be credited to the flight. The last
    // 20 frames let the runner settle on the ground, which makes the start height of each flight
    // stable.
    RunnerFlightTest() {
        vehicle = E().CreateObject("Vehicle");
        vehicle->SetActive(false);
        runner->tamselObject = vehicle;
        engine::GameObject* coinTemplate = E().assets.CreateTemplate("Coin");
        auto* gen = E().CreateObject("Gen")->Add<LevelGenerator>();
        gen->coinPrefab = coinTemplate;
        EndStartInvincibility();
        Step(20);
    }

    // Collects the positions of all children of "WorldRoot", where the dropped coins are expected.
    // Without such an object the list is empty, so a size check fails instead of crashing.
    std::vector<engine::Vec3> CoinPositions() {
        std::vector<engine::Vec3> out;
        if (engine::GameObject* root = E().Find("WorldRoot")) {
            for (engine::Transform* c : root->transform.Children()) out.push_back(c->Position());
        }
        return out;
    }

    engine::GameObject* vehicle;
};

TEST_F(RunnerFlightTest, ClimbsLevelsOffDropsCoinRowsAndLandsInvincible) {
    P::OnSlide(*runner);  // a slide in progress ends when the flight begins
    ASSERT_TRUE(P::IsSliding(*runner));
    P::StartFly(*runner);
    const float startY = Y();
    EXPECT_FALSE(P::IsSliding(*runner));
    EXPECT_TRUE(vehicle->ActiveSelf());
    EXPECT_TRUE(runner->IsInvincible());

    Step();
    const float zAtFirst = Z();
    std::vector<engine::Vec3> coins = CoinPositions();
    ASSERT_EQ(coins.size(), 3u) << "a row of three on the first flight frame";
    for (int i = 0; i < 3; ++i) {
        // The lanes lie 3 apart, so i = 0, 1, 2 gives x = -3, 0, 3.
        EXPECT_FLOAT_EQ(coins[static_cast<size_t>(i)].x, 3.0f * static_cast<float>(i - 1));
        EXPECT_NEAR(coins[static_cast<size_t>(i)].z, zAtFirst + 8, 1e-3f);
        EXPECT_LT(coins[static_cast<size_t>(i)].y, startY + 1) << "rows during the climb are low";
    }
    EXPECT_NEAR(vehicle->transform.Position().y, 2.7f, 1e-5f);

    Simulate(0.4);
    // The climb is 3 units in 0.8 s. One frame was stepped before the 0.4 s, so it is added to the
    // time; the expected rise is a little over 1.5.
    EXPECT_NEAR(Y(), startY + 3 * (0.4f + static_cast<float>(STEP)) / 0.8f, 0.06f)
        << "linear climb";
    Simulate(1.0);
    EXPECT_NEAR(Y(), startY + 3, 1e-3f);
    P::OnJump(*runner);
    P::OnSlide(*runner);
    EXPECT_FALSE(P::IsSliding(*runner)) << "jump and slide are ignored in flight";
    P::OnRight(*runner);
    Simulate(1);
    EXPECT_NEAR(runnerObject->transform.Position().x, 3, 1e-3f) << "lanes still change in flight";
    EXPECT_GE(CoinPositions().size(), 3u * 5);

    // The flight has used one frame plus 0.4 + 1.0 + 1 = 2.4 s so far, so this runs it up to the 6
    // s mark.
    Simulate(6 - 2.4 - STEP);
    ASSERT_FALSE(P::IsFlying(*runner)) << "the flight lasts 6 s";
    EXPECT_FALSE(vehicle->ActiveSelf());
    EXPECT_TRUE(P::WasFlying(*runner));
    // The cap of 200 frames keeps a runner that never lands from hanging the test. The Step after
    // the loop gives the runner a frame in which it is already grounded.
    int frames = 0;
    while (!cc->IsGrounded() && frames++ < 200) Step();
    Step();
    EXPECT_FALSE(P::WasFlying(*runner));
    EXPECT_NEAR(P::InvincibleTimer(*runner), 5, 0.05f) << "five seconds from the landing";
    EXPECT_TRUE(anim->IsInState("Run"));
}

TEST_F(RunnerFlightTest, LaneAtTheEndRoundsHalfToEven) {
    struct Case {
        float x;
        int lane;
    };
    // The results fit round(x / 3) + 1, clamped to 0..2. For 1.5 the quotient 0.5 goes to the even
    // 0, so lane 1, where rounding up would give 2. For 4.5 the quotient 1.5 goes to 2, and lane 3
    // is clamped to 2.
    for (const Case& c : {Case{1.5f, 1}, Case{4.5f, 2}, Case{-1.5f, 1}, Case{-4.5f, 0},
                          Case{3.2f, 2}, Case{0, 1}}) {
        runnerObject->transform.SetPosition({c.x, 4, Z()});
        P::IsFlying(*runner) = true;
        P::EndFly(*runner);
        EXPECT_EQ(runner->currentLane, c.lane) << c.x;
    }
}

TEST_F(RunnerFlightTest, PauseFreezesTheFlight) {
    P::StartFly(*runner);
    Step(10);
    const float timer = P::FlyTimer(*runner);
    const engine::Quat spin = vehicle->transform.Rotation();
    P::TogglePause(*runner);
    Step(50);
    // Exact equality is meant: a paused flight must not lose even a tiny part of its time.
    EXPECT_EQ(P::FlyTimer(*runner), timer);
    EXPECT_EQ(vehicle->transform.Rotation(), spin);
    P::TogglePause(*runner);
    Step();
    EXPECT_LT(P::FlyTimer(*runner), timer);
}

}  // namespace
