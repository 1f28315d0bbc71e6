// Spare lives: absorbing hits, the camera shake and the smoke puff.
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/Parkour/ItemSystem.h"
#include "game/scenes/RunLives.h"
#include "support/SceneTestContext.h"

namespace {

using engine::Vec3;

// Spends spare lives through TryAbsorbHit and watches its answer, the camera's position and the
// smoke object in the scene. The constructor sets up a main camera at a known pose, the ItemSystem
// with a smoke template and an obstacle to be hit. Each test calls WithLives before its first hit,
// since that sets the number of lives and runs the first frame. Shake tests then step until the
// camera must be exactly back at rest, while smoke tests let game time pass until the puff is
// removed.
class ItemSystemTest : public testsupport::SceneTestContext {
protected:
    static constexpr Vec3 REST{1, 5, -7};

    ItemSystemTest() {
        engine::GameObject* cam = E().CreateObject("Main Camera");
        cam->SetTag(engine::Camera::MAIN_TAG);
        cam->Add<engine::Camera>();
        camera = &cam->transform;
        camera->SetLocalPosition(REST);
        lives = E().CreateObject("ItemSystem")->Add<ItemSystem>();
        lives->smokePrefab = scenes::SmokeTemplate(E());
        hit = &E().CreateObject("Obstacle")->transform;
        hit->SetPosition({2, 1, 30});
    }
    void WithLives(int n) {
        // The count goes in before the first frame, so the component starts up with it; the tests
        // rely on exactly n hits being absorbed afterwards.
        lives->maxLives = n;
        Step();
    }
    // Finds the instance made from the template, or null when none was made or it has already been
    // removed.
    engine::GameObject* Smoke() { return E().Find("Smoke (Copy)"); }

    engine::Transform* camera = nullptr;
    ItemSystem* lives = nullptr;
    engine::Transform* hit = nullptr;
};

TEST_F(ItemSystemTest, EachSpareLifeAbsorbsOneHitUntilTheNextRunRefillsThem) {
    WithLives(2);
    EXPECT_EQ(ItemSystem::Instance.Get(), lives);
    EXPECT_TRUE(lives->TryAbsorbHit(hit));
    // A hit without a transform still costs a life; it only leaves out the smoke. With two lives,
    // the third call is the first to be refused.
    EXPECT_TRUE(lives->TryAbsorbHit(nullptr));
    EXPECT_FALSE(lives->TryAbsorbHit(hit));
    EXPECT_EQ(lives->CurrentLives(), 0);
    // The refill works at once, with no frame in between, and restores both lives.
    lives->ResetLives();
    EXPECT_TRUE(lives->TryAbsorbHit(hit));
    EXPECT_TRUE(lives->TryAbsorbHit(hit));
    EXPECT_FALSE(lives->TryAbsorbHit(hit));
}

TEST_F(ItemSystemTest, WithoutLivesAHitChangesNothing) {
    WithLives(0);
    EXPECT_FALSE(lives->TryAbsorbHit(hit));
    EXPECT_FALSE(lives->IsShaking());
    Step();
    EXPECT_EQ(Smoke(), nullptr);
    EXPECT_EQ(camera->LocalPosition(), REST);
}

TEST_F(ItemSystemTest, AnAbsorbedHitShakesTheCameraAndComesBackToRest) {
    WithLives(1);
    engine::GameTime::SetScale(0);  // the shake runs on unscaled time, so a pause keeps it going
    ASSERT_TRUE(lives->TryAbsorbHit(nullptr));
    EXPECT_EQ(Smoke(), nullptr) << "no hit point, no smoke";
    bool moved = false;
    for (int frame = 0; frame < 30; ++frame) {
        // Checked before the step too, so the pose right after the hit is held to the 0.15 limit
        // as well; the small extra allows for float rounding.
        EXPECT_LE((camera->LocalPosition() - REST).Length(), 0.15f + 1e-5f);
        moved |= camera->LocalPosition() != REST;
        Step();
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(lives->IsShaking());
    EXPECT_EQ(camera->LocalPosition(), REST);
}

TEST_F(ItemSystemTest, OverlappingShakesEndAtTheRestPose) {
    WithLives(3);
    lives->TryAbsorbHit(hit);
    Step(5);
    // A shake that took the displaced camera for its rest pose would end beside REST, which the
    // exact comparison at the end would catch.
    lives->TryAbsorbHit(hit);  // mid-shake, with the camera displaced
    Step(2);
    lives->TryAbsorbHit(hit);
    Step(40);
    EXPECT_EQ(camera->LocalPosition(), REST);
}

TEST_F(ItemSystemTest, TheRestPoseComesBackWhenTheSystemGoesMidShake) {
    WithLives(1);
    lives->TryAbsorbHit(hit);
    Step();
    // Nothing is left to finish the shake after this, so the camera must be put back as part of
    // the removal.
    E().Destroy(&lives->Owner());
    Step(3);
    EXPECT_EQ(camera->LocalPosition(), REST);
}

TEST_F(ItemSystemTest, UnderTheCameraRigTheShakeShowsOnScreenAndLeavesNoOffset) {
    auto* shot = E().CreateObject("Shot")->Add<engine::VirtualCamera>();
    // With a virtual camera in the scene the rig places the main camera, so the offset is measured
    // from this position and not from REST.
    shot->Xform().SetPosition({0, 3, -5});
    WithLives(2);
    auto& rig = E().Get<engine::CameraBrain>();
    lives->TryAbsorbHit(hit);
    bool shown = false;
    for (int frame = 0; frame < 10; ++frame) {
        Step();
        const Vec3 off = camera->Position() - Vec3{0, 3, -5};
        shown |= off.Length() > 1e-4f;
        EXPECT_LE(off.Length(), 0.15f + 1e-5f);
    }
    EXPECT_TRUE(shown) << "the rig's write does not wipe the shake out";
    Step(30);
    EXPECT_EQ(camera->Position(), (Vec3{0, 3, -5}));
    // The shake reaches the screen through this offset, so a remainder would shift each later
    // shot.
    EXPECT_EQ(rig.positionOffset, Vec3{});

    // Spends the second life, to remove the system while a shake is still running under the rig.
    lives->TryAbsorbHit(hit);
    Step();
    E().Destroy(&lives->Owner());
    Step();
    EXPECT_EQ(rig.positionOffset, Vec3{}) << "destroyed mid-shake";
}

TEST_F(ItemSystemTest, SmokePuffsAtTheHitAndIsGoneAfterItsTime) {
    WithLives(1);
    lives->TryAbsorbHit(hit);
    engine::GameObject* smoke = Smoke();
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->transform.Parent(), nullptr) << "at the scene root";
    // The puff sits 0.5 above the obstacle's position of (2, 1, 30).
    EXPECT_EQ(smoke->transform.Position(), (Vec3{2, 1.5f, 30}));
    EXPECT_EQ(smoke->transform.LocalScale(), (Vec3{0.4f, 0.4f, 0.4f}));
    auto* puff = smoke->Get<engine::ParticleSystem>();
    ASSERT_NE(puff, nullptr);
    EXPECT_FLOAT_EQ(puff->startSize, 0.5f);
    EXPECT_FLOAT_EQ(puff->startLifetime, 0.6f);
    EXPECT_TRUE(puff->IsPlaying());
    Simulate(1.1);
    EXPECT_NE(Smoke(), nullptr);
    // Brings the total to 1.25 s, so the removal must fall between 1.1 s and 1.25 s, well after
    // the particles' 0.6 s lifetime.
    Simulate(0.15);
    EXPECT_EQ(Smoke(), nullptr);
}

TEST_F(ItemSystemTest, ASmokeTemplateWithoutParticlesIsStillPlacedAndRemoved) {
    // Replaces the usual template with a bare object, so placing, scaling and removing the puff
    // must not depend on a particle system.
    lives->smokePrefab = E().assets.CreateTemplate("Smoke");
    WithLives(1);
    lives->TryAbsorbHit(hit);
    ASSERT_NE(Smoke(), nullptr);
    EXPECT_EQ(Smoke()->transform.LocalScale(), (Vec3{0.4f, 0.4f, 0.4f}));
    Simulate(1.25);
    EXPECT_EQ(Smoke(), nullptr);
}

}  // namespace
