/*
 * Checks what happens when the runner touches something: obstacles that kill or are survived, the
 * kick, pick-ups and the blinking while invincible. Some tests let the runner move into real
 * boxes; others build a hit by hand and pass it straight to the runner's callback, which gives
 * exact control over height, speed and state. The start invincibility would hide deadly hits, so
 * the tests that need a death end it first. Object references show afterwards whether an object
 * was destroyed.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "engine/physics/ControllerHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/ShopManager.h"

using P = PlayerControllerProbe;
using engine::Vec3;

namespace {

class RunnerHitsTest : public RunnerTest {
protected:
    /// A hit on an obstacle whose box top is at `top`, as the capsule move would report it.
    engine::ControllerHit HitOn(engine::GameObject& obstacle, float top) {
        // The bounds are made up around the runner's current z and need not match the box's real
        // place. `top` is a world height, not one relative to the feet. The normal points back
        // along -z, as for a front face the runner ran into.
        engine::ControllerHit hit{};
        hit.collider = obstacle.Get<engine::BoxCollider>();
        hit.object = &obstacle;
        hit.bounds = {{-1, top - 1, Z() + 1}, {1, top, Z() + 2}};
        hit.normal = {0, 0, -1};
        return hit;
    }
};

// Walks one table of hit situations through a single runner. Each case sets the complete state
// again, so nothing carries over from the case before.
TEST_F(RunnerHitsTest, HitRules) {
    struct Case {
        const char* what;
        const char* name;
        const char* tag;
        float top;  // top of the obstacle relative to the runner's feet
        float vy;   // vertical speed at the hit
        bool sliding;
        bool airborne;  // hit while not grounded
        float invincible;
        bool flying;
        bool dies;
    };
    // Neighbouring rows differ in the one thing that decides. A train top 0.05 above the feet is
    // survived at speed -2 but kills at +4, and the same high bar kills upright and spares a
    // slide.
    const Case cases[] = {
        {"front of a train", "Train (Copy)", "Obstacle", 1.5f, -2, false, false, 0, false, true},
        {"on top of a train", "Train (Copy)", "Obstacle", 0.05f, -2, false, false, 0, false, false},
        {"rising into a roof", "Train (Copy)", "Obstacle", 0.05f, 4, false, true, 0, false, true},
        {"high bar while sliding", "HighBarrier (Copy)", "Obstacle", 2, -2, true, false, 0, false,
         false},
        {"high bar upright", "HighBarrier (Copy)", "Obstacle", 2, -2, false, false, 0, false, true},
        {"low bar airborne", "LowBarrier (Copy)", "Obstacle", 0.7f, -1, false, true, 0, false,
         false},
        {"low bar grounded", "LowBarrier (Copy)", "Obstacle", 0.7f, -2, false, false, 0, false,
         true},
        {"invincible", "Train (Copy)", "Obstacle", 1.5f, -2, false, false, 0.5f, false, false},
        {"flying", "Train (Copy)", "Obstacle", 1.5f, -2, false, false, 0, true, false},
        {"not an obstacle", "Wall", "Untagged", 1.5f, -2, false, false, 0, false, false},
    };
    EndStartInvincibility();
    Step(20);
    for (const Case& c : cases) {
        // A deadly case leaves the controller switched off, so it is switched on again before the
        // next life.
        cc->SetEnabled(true);
        runner->Revive();  // a fresh life per case
        // These writes follow Revive so that the case's own values are the ones in force at the
        // hit.
        P::InvincibleTimer(*runner) = c.invincible;
        P::IsFlying(*runner) = c.flying;
        P::IsSliding(*runner) = c.sliding;
        P::VerticalVelocity(*runner) = c.vy;
        if (c.airborne)
            runnerObject->transform.SetPosition({0, 1.5f, Z()});
        else
            runnerObject->transform.SetPosition({0, 0.081f, Z()});
        // Grounded cases start just above the ground, so a move of 0.01 down touches it. Airborne
        // cases move by zero at height 1.5 and find no ground.
        cc->Move({0, c.airborne ? 0.0f : -0.01f, 0});  // settles the grounded flag
        ASSERT_EQ(cc->IsGrounded(), !c.airborne) << c.what;
        engine::GameObject* obstacle = MakeBox(c.name, {0, 0, Z() + 5}, {2, 1, 1}, 0, c.tag);
        // Upright, the centre 0.9 and half the height 0.9 cancel out, which leaves Y() plus the
        // skin width. The table's `top` is added to this to get the world height that HitOn
        // expects.
        const float feet = Y() + cc->center.y - cc->height / 2 + cc->skinWidth;
        runner->OnControllerHit(HitOn(*obstacle, feet + c.top));
        EXPECT_EQ(Dead(), c.dies) << c.what;
        // The name is compared through std::string because == on two C strings would compare their
        // addresses.
        if (c.name == std::string("Train (Copy)") && c.top < 0.1f && !c.dies) {
            EXPECT_EQ(P::VerticalVelocity(*runner), 0) << "standing on top clears the fall";
        }
        // Cleared by hand, because no real flight was started and the Step below must not run as
        // one.
        P::IsFlying(*runner) = false;
        E().Destroy(obstacle);
        Step();
    }
}

// Lets a real run end in a death, then checks that the load, the recorded killer and the banked
// coins all follow from it.
TEST_F(RunnerHitsTest, RunningIntoAnObstacleKillsOnceAndBanksTheCoins) {
    EndStartInvincibility();
    runner->coins = 7;
    // Two deadly boxes side by side: one move may touch both.
    MakeBox("LowBarrier (Copy)", {-0.3f, 0.35f, 3}, {1, 0.7f, 0.4f}, 0, "Obstacle");
    // The boxes cover x from -0.8 to 0.2 and from -0.2 to 0.8, so both lie in the path of the
    // runner at x = 0. Banking twice would show as 14 stones instead of 7.
    MakeBox("LowBarrier (Copy)", {0.3f, 0.35f, 3}, {1, 0.7f, 0.4f}, 0, "Obstacle");
    Simulate(1);
    EXPECT_TRUE(Dead());
    // IsEmpty is asked instead of the plain truth test, which is false as well for a reference
    // whose object is gone.
    EXPECT_FALSE(P::LastHit(*runner).IsEmpty()) << "the killer was recorded (the load took it)";
    EXPECT_EQ(ShopManager::StoneCount(), 7);
    EXPECT_EQ(E().ActiveSceneIndex(), 0) << "with no death overlay the home scene loads";
}

TEST_F(RunnerHitsTest, StartInvincibilityPassesThroughObstacles) {
    MakeBox("Train (Copy)", {0, 0.8f, 6}, {2.6f, 1.6f, 2}, 0, "Obstacle");
    // At about 10 units per second this covers about 12 units, well past the train, which spans z
    // from 5 to 7.
    Simulate(1.2);  // well inside 1.5 s
    EXPECT_FALSE(Dead());
    EXPECT_GT(Z(), 8) << "the capsule passed through the train";
    // Bit 0 of the mask stands for layer 0, the layer the train was put on. While it is set, the
    // capsule ignores that layer.
    EXPECT_NE(cc->excludeLayers & 1u, 0u);
    // Together with the 1.2 s above this makes 1.7 s, just past the 1.5 s of the timer.
    Simulate(0.5);
    EXPECT_EQ(cc->excludeLayers & 1u, 0u) << "layer 0 is solid again after the timer";
}

// Follows one kick through its whole course: the hit that spends it, the obstacles thrown up,
// their removal, and the return to normal deadly hits.
TEST_F(RunnerHitsTest, KickClearsObstaclesAheadAndGivesThemBack) {
    EndStartInvincibility();
    engine::GameObject* genObject = E().CreateObject("Gen");
    genObject->Add<LevelGenerator>();
    Step(20);
    ASSERT_TRUE(cc->IsGrounded());
    P::HasKick(*runner) = true;
    const float z = Z();
    // The bar stands in the right lane while the hit comes in the middle one, so the kick has to
    // reach across lanes. The references turn false once their object is destroyed, which a raw
    // pointer could not show.
    engine::Ref<engine::GameObject> ahead =
        MakeBox("HighBarrier (Copy)", {3, 1.8f, z + 4}, {2, 0.6f, 0.3f}, 0, "Obstacle");
    engine::Ref<engine::GameObject> far =
        MakeBox("HighBarrier (Copy)", {0, 1.8f, z + 12}, {2, 0.6f, 0.3f}, 0, "Obstacle");
    engine::Ref<engine::GameObject> coin =
        MakeBox("Coin", {-3, 1, z + 4}, {1, 1, 1}, 10, "Stone", true);
    // A grounded runner would die on this low barrier, so surviving it proves that the kick was
    // used.
    engine::GameObject* hit =
        MakeBox("LowBarrier (Copy)", {0, 0.35f, z + 3}, {2, 0.7f, 0.4f}, 0, "Obstacle");
    runner->OnControllerHit(HitOn(*hit, 0.7f));
    EXPECT_FALSE(Dead()) << "the kick saves the run";
    EXPECT_FALSE(P::HasKick(*runner));
    EXPECT_NEAR(P::InvincibleTimer(*runner), 1, 1e-6f);
    EXPECT_TRUE(anim->IsTriggerSet("Kick"));
    EXPECT_FALSE(ahead->Get<engine::BoxCollider>()->Enabled());
    Simulate(0.4);
    EXPECT_GT(ahead->transform.Position().y, 1.8f + 2) << "kicked obstacles fly up";
    // After 0.9 s in all, the runner is about 9 units on and still short of the far bar at z + 12,
    // so that bar cannot cause a real hit here.
    Simulate(0.5);
    EXPECT_FALSE(ahead) << "an unregistered kicked object is destroyed when given back";
    EXPECT_TRUE(far) << "outside the kick box";
    EXPECT_TRUE(coin) << "only obstacles are kicked";
    EXPECT_TRUE(far->Get<engine::BoxCollider>()->Enabled());

    runner->OnControllerHit(HitOn(*far, 2.1f));
    EXPECT_FALSE(Dead()) << "still invincible from the kick";
    // The 1 s from the kick has not quite run out, so the timer is cleared by hand to make the
    // next hit count.
    P::InvincibleTimer(*runner) = 0;
    runner->OnControllerHit(HitOn(*far, 2.1f));
    EXPECT_TRUE(Dead()) << "the next hit without a kick kills";
}

// The start invincibility is left running on purpose of the scene: pick-ups are triggers and must
// work while obstacles are passed through.
TEST_F(RunnerHitsTest, PickUps) {
    engine::GameObject* genObject = E().CreateObject("Gen");
    genObject->Add<LevelGenerator>();
    runner->coinSounds = {engine::AudioClip::Tone("c", 800, 0.1f)};
    Step();
    engine::Ref<engine::GameObject> coin =
        MakeBox("Coin", {0, 1, Z() + 3}, {0.8f, 0.8f, 0.8f}, 10, "Stone", true);
    engine::Ref<engine::GameObject> kick1 =
        MakeBox("KickBlock", {0, 1, Z() + 6}, {0.8f, 0.8f, 0.8f}, 10, "KickBlock", true);
    engine::Ref<engine::GameObject> kick2 =
        MakeBox("KickBlock", {0, 1, Z() + 8}, {0.8f, 0.8f, 0.8f}, 10, "KickBlock", true);
    // About 12 units of running takes the runner past the last block at 8.
    Simulate(1.2);
    EXPECT_EQ(runner->coins, 1);
    EXPECT_EQ(coinLabel->Text(), "石头: 1");
    EXPECT_FALSE(coin) << "picked-up objects leave the track";
    EXPECT_FALSE(kick1);
    EXPECT_FALSE(kick2);
    EXPECT_TRUE(P::HasKick(*runner)) << "two kick blocks give one kick";
    int plays = 0;
    // && binds tighter than +=, so each recorded call adds 1 if it is a play of clip "c" and 0
    // otherwise.
    for (const auto& call : audio->Calls()) plays += call.op == "play" && call.clip == "c";
    EXPECT_EQ(plays, 1);

    // Only the flag is set, with no real flight started, because the rule under test is that a
    // flight block is left alone while the runner flies.
    P::IsFlying(*runner) = true;
    engine::GameObject* block =
        MakeBox("TamselBlock", {0, 1, Z() + 1}, {1, 1, 1}, 10, "TamselBlock", true);
    runner->OnTriggerEntered(*block->Get<engine::BoxCollider>());
    Step();
    EXPECT_NE(E().Find("TamselBlock"), nullptr) << "a flight block during a flight stays";
}

// Both additions must count although no sound can come out: first there is a clip but no camera,
// then neither. The total is 1 + 50 = 51.
TEST_F(RunnerHitsTest, ACoinCountsWithoutACameraOrSound) {
    Step();
    E().Destroy(E().FindWithTag(engine::Camera::MAIN_TAG));
    runner->coinSounds = {engine::AudioClip::Tone("c", 800, 0.1f)};
    Step();
    runner->AddCoin(1);
    runner->coinSounds.clear();
    runner->AddCoin(50);
    EXPECT_EQ(runner->coins, 51);
    for (const auto& call : audio->Calls()) EXPECT_NE(call.op, "play");
}

// The blink must change only the runner's own copies of a material, survive a renderer that
// vanishes halfway, and end fully opaque.
TEST_F(RunnerHitsTest, BlinkAlternatesAlphaOnOwnMaterialsAndSkipsGoneRenderers) {
    auto shared = engine::Material::Make("Skin", {1, 0, 0, 1});
    auto* body = runnerObject->GetInChildren<engine::MeshRenderer>();
    // Body and hat share one material, so a write to the shared one would show in its alpha, which
    // has to stay 1.
    body->sharedMaterials = {shared};
    engine::GameObject* extra = engine::CreatePrimitive(E(), engine::PrimitiveShape::Sphere, "Hat",
                                                        &runnerObject->transform, shared);
    Step();  // first invincible frame: the phase flips to 0.8
    EXPECT_FLOAT_EQ(body->Materials()[0]->GetColor("_BaseColor").a, 0.8f);
    EXPECT_FLOAT_EQ(shared->GetColor("_BaseColor").a, 1) << "the shared material is untouched";
    // The hat goes while the blink is running, so the following frames have to cope with a
    // renderer that no longer exists.
    E().Destroy(extra);
    Simulate(0.12);
    EXPECT_FLOAT_EQ(body->Materials()[0]->GetColor("_BaseColor").a, 0.25f);
    // The time run now exceeds the 1.5 s of start invincibility, so the alpha must be back at 1.
    Simulate(1.5);
    EXPECT_FLOAT_EQ(body->Materials()[0]->GetColor("_BaseColor").a, 1) << "opaque after the timer";
    EXPECT_FALSE(runner->IsInvincible());
}

}  // namespace
