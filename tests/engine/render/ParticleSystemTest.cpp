/*
 * Checks how a particle system emits, ages, moves and retires its particles, and how its state
 * follows the object it sits on. The tests build a system through one helper, drive engine time by
 * frames or by seconds, then read the particles back directly. The expected numbers rest on a step
 * of 1/144 second, so 72 steps make half a second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "support/SceneTestContext.h"

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vec3;

namespace {

class ParticleSystemTest : public testsupport::SceneTestContext {
protected:
    // Sets round numbers for the checks: five particles, one second of life, speed 2. Size and
    // colour keep their defaults, so the size and alpha expected in the first test depend on
    // those.
    ParticleSystem* MakeSystem(Vec3 at = {1, 2, 3}) {
        GameObject* go = E().CreateObject("Dust");
        go->transform.SetPosition(at);
        auto* system = go->Add<ParticleSystem>();
        system->burstCount = 5;
        system->startLifetime = 1;
        system->startSpeed = 2;
        return system;
    }
};

TEST_F(ParticleSystemTest, ABurstFliesOutAgesAndDiesOut) {
    ParticleSystem* system = MakeSystem();
    EXPECT_FALSE(system->IsPlaying());
    system->Play();
    EXPECT_TRUE(system->IsPlaying());
    ASSERT_EQ(system->AliveCount(), 5u);
    for (const auto& p : system->Particles()) {
        EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
        EXPECT_NEAR(p.velocity.Length(), 2, 1e-4f);
    }

    system->Owner().transform.SetPosition({50, 0, 0});  // particles stay in world space
    Step(72);                                           // half a second
    ASSERT_EQ(system->AliveCount(), 5u);
    for (const auto& p : system->Particles()) {
        EXPECT_NEAR(p.age, 0.5f, 1e-4f);
        // Half a second at speed 2 is 1 unit, measured from the old position and not from {50, 0,
        // 0}.
        EXPECT_NEAR(Distance(p.position, {1, 2, 3}), 1.0f, 1e-3f);
        EXPECT_NEAR(system->SizeOf(p), 0.25f, 1e-3f);
        EXPECT_NEAR(system->ColorOf(p).a, 0.5f, 1e-3f);
    }
    EXPECT_TRUE(system->IsPlaying());

    // 0.5 + 0.51 passes the lifetime of 1 with a small margin for rounding in the summed steps.
    Simulate(0.51);
    EXPECT_EQ(system->AliveCount(), 0u);
    EXPECT_FALSE(system->IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesAgeWithScaledTimeAndFallWithGravity) {
    ParticleSystem* system = MakeSystem();
    system->gravity = 10;
    system->Play();
    std::vector<float> startVy;
    // Recorded before time moves. The check below pairs particles by index, so their order must
    // hold while they live.
    for (const auto& p : system->Particles()) startVy.push_back(p.velocity.y);

    E().time.scale = 0;
    Step(30);
    EXPECT_FLOAT_EQ(system->Particles()[0].age, 0.0f);

    E().time.scale = 0.5f;
    Step(144);  // one real second is half a second of game time
    ASSERT_EQ(system->AliveCount(), 5u);
    for (size_t i = 0; i < startVy.size(); ++i) {
        EXPECT_NEAR(system->Particles()[i].age, 0.5f, 1e-4f);
        // Gravity 10 over 0.5 s of game time takes 5 off the upward speed.
        EXPECT_NEAR(system->Particles()[i].velocity.y, startVy[i] - 5.0f, 1e-3f);
    }
}

TEST_F(ParticleSystemTest, LoopingKeepsBurstingUntilStopped) {
    ParticleSystem* system = MakeSystem();
    system->loop = true;
    system->startLifetime = 0.25f;
    system->Play();
    Simulate(2);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_GE(system->AliveCount(), 5u);
    // Two seconds are eight lifetimes of 0.25 s; the limit of 10 leaves room for two overlapping
    // bursts.
    EXPECT_LE(system->AliveCount(), 10u) << "old bursts die as new ones come";

    system->Stop();
    EXPECT_FALSE(system->IsPlaying());
    Simulate(0.3);
    EXPECT_EQ(system->AliveCount(), 0u);

    system->startLifetime = 1e-7f;  // absurd settings stay bounded
    system->Play();
    // Looping is still on, so one burst per lifetime would mean MAX_DELTA / 1e-7 bursts in this
    // single frame.
    E().Frame(engine::TimeState::MAX_DELTA);
    EXPECT_LT(system->AliveCount(), 100u);
}

TEST_F(ParticleSystemTest, ASeededEngineRepeatsTheSameBurst) {
    // Calls E() on each run, so the second run builds its system in the restarted engine.
    auto burst = [&] {
        ParticleSystem* system = MakeSystem();
        system->Play();
        std::vector<Vec3> velocities;
        for (const auto& p : system->Particles()) velocities.push_back(p.velocity);
        return velocities;
    };
    std::vector<Vec3> first = burst();
    // If a burst had no spread, the comparison after the restart would prove nothing about the
    // seed.
    EXPECT_NE(first[0], first[1]);
    RestartEngine();
    EXPECT_EQ(burst(), first);
}

TEST_F(ParticleSystemTest, PlayOnStartPlaysOnFirstFrameAndOnEachReEnable) {
    ParticleSystem* system = MakeSystem();
    system->playOnStart = true;
    EXPECT_EQ(system->AliveCount(), 0u);
    Step();
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_EQ(system->AliveCount(), 5u);
    EXPECT_EQ(E().Get<engine::Renderer>().ParticleSystems(),
              (std::vector<ParticleSystem*>{system}));

    system->Owner().SetActive(false);
    // Deactivating drops the particles and the renderer's entry at once, with no frame in between;
    // reactivating below bursts just as directly.
    EXPECT_EQ(system->AliveCount(), 0u);
    EXPECT_TRUE(E().Get<engine::Renderer>().ParticleSystems().empty());
    Simulate(2);
    system->Owner().SetActive(true);
    EXPECT_EQ(system->AliveCount(), 5u);

    GameObject* copy = E().Instantiate(system->Owner());
    EXPECT_EQ(copy->Get<ParticleSystem>()->AliveCount(), 0u) << "a copy brings no particles";
    EXPECT_EQ(copy->Get<ParticleSystem>()->burstCount, 5);
}

}  // namespace
