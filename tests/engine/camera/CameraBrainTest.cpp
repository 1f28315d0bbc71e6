/*
 * Checks how the camera brain picks one virtual camera and moves the main camera to it. The
 * fixture makes a tagged main camera and a target at the origin, and Shot adds cameras that follow
 * that target at a fixed offset, so the expected main position is the target's position plus the
 * offset of the live shot. Tests change priorities, enabled states or the target, step the engine
 * and read the main camera's position.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "support/SceneTestContext.h"

namespace {

using engine::CameraBlend;
using engine::Vec3;

class CameraBrainTest : public testsupport::SceneTestContext {
protected:
    CameraBrainTest() {
        MakeMain();
        target = E().CreateObject("Runner");
    }
    // Called again by tests that restart the engine or destroy the camera, since `main` then
    // points at an object that is gone.
    void MakeMain() {
        engine::GameObject* go = E().CreateObject("Main Camera");
        go->SetTag(engine::Camera::MAIN_TAG);
        main = go->Add<engine::Camera>();
    }
    /// A shot following the target at `offset`.
    engine::VirtualCamera* Shot(int priority, Vec3 offset, const char* name = "Shot") {
        // The shot keeps a pointer to the target's transform, so `target` must exist before the
        // first call.
        engine::GameObject* go = E().CreateObject(name);
        auto* v = go->Add<engine::VirtualCamera>();
        v->priority = priority;
        v->trackingTarget = &target->transform;
        go->Add<engine::CameraFollow>()->followOffset = offset;
        return v;
    }
    engine::CameraBrain& Brain() { return E().Get<engine::CameraBrain>(); }
    Vec3 MainPosition() const { return main->Xform().Position(); }

    engine::Camera* main;
    engine::GameObject* target;
};

TEST_F(CameraBrainTest, TheHighestPriorityShotDrivesTheMainCameraAndFollows) {
    Shot(5, {0, 9, 0});
    auto* high = Shot(10, {0, 4, -7});
    Step();
    EXPECT_EQ(Brain().LiveCamera(), high);
    EXPECT_EQ(MainPosition(), (Vec3{0, 4, -7})) << "the first shot needs no blend";
    target->transform.SetPosition({3, 0, 20});
    Step();
    // Target (3, 0, 20) plus offset (0, 4, -7).
    EXPECT_EQ(MainPosition(), (Vec3{3, 4, 13}));
}

TEST_F(CameraBrainTest, AShotWithoutAFollowComponentStaysWhereItIsPut) {
    auto* still = E().CreateObject("Still")->Add<engine::VirtualCamera>();
    still->trackingTarget = &target->transform;
    still->Xform().SetPosition({5, 6, 7});
    still->fieldOfView = 80;
    target->transform.SetPosition({0, 0, 30});
    Step();
    EXPECT_EQ(MainPosition(), (Vec3{5, 6, 7}));
    EXPECT_FLOAT_EQ(main->fieldOfView, 80) << "the live shot's lens";
}

TEST_F(CameraBrainTest, ANewLiveShotIsReachedThroughTheDefaultBlend) {
    struct Case {
        CameraBlend blend;
        float halfway;  // y at half the blend time, from 0 to 10
    };
    const Case cases[] = {
        {{CameraBlend::Style::EaseInOut, 1}, 5},
        {{CameraBlend::Style::Linear, 2}, 5},
        {{CameraBlend::Style::Cut, 1}, 10},
    };
    for (const Case& c : cases) {
        // The restart destroys the objects behind `main` and `target`, so both are made anew
        // before a shot uses them.
        RestartEngine();
        MakeMain();
        target = E().CreateObject("Runner");
        Shot(10, {0, 0, -10});
        Step();
        // Set once the first shot is live, so the blend applies to the change from priority 10 to
        // priority 20.
        Brain().defaultBlend = c.blend;
        auto* next = Shot(20, {0, 10, -10});
        Simulate(c.blend.time * 0.25);
        const float quarter = MainPosition().y;
        Simulate(c.blend.time * 0.25);
        EXPECT_NEAR(MainPosition().y, c.halfway, 0.2f);
        if (c.blend.style == CameraBlend::Style::EaseInOut) {
            // A linear blend from 0 to 10 would stand at 2.5 after a quarter of the time; an eased
            // one must still be below 2.
            EXPECT_LT(quarter, 2.5f - 0.5f) << "eased: slow at the start";
        }
        // Brings the total to 1.1 blend times (0.25 + 0.25 + 0.6), safely past the end.
        Simulate(c.blend.time * 0.6);
        EXPECT_EQ(MainPosition(), (Vec3{0, 10, -10}));
        EXPECT_FALSE(Brain().IsBlending());
        next->priority = 0;
        Step();
        EXPECT_NE(Brain().LiveCamera(), next) << "a lowered priority hands the shot back";
    }
}

TEST_F(CameraBrainTest, ActiveCamerasListsOnlyEnabledShotsOnActiveObjects) {
    auto* a = Shot(1, {}, "A");
    auto* b = Shot(1, {}, "B");
    auto* c = Shot(1, {}, "C");
    b->SetEnabled(false);
    c->Owner().SetActive(false);
    auto has = [&](engine::VirtualCamera* v) {
        const auto& all = Brain().ActiveCameras();
        return std::find(all.begin(), all.end(), v) != all.end();
    };
    EXPECT_TRUE(has(a));
    EXPECT_FALSE(has(b));
    EXPECT_FALSE(has(c));
    // C comes back, A goes at the end of the frame and B is still disabled, which leaves one.
    c->Owner().SetActive(true);
    E().Destroy(&a->Owner());
    Step();
    EXPECT_TRUE(has(c));
    EXPECT_EQ(Brain().ActiveCameras().size(), 1u) << "a destroyed shot leaves the list";
}

TEST_F(CameraBrainTest, ThePositionOffsetRidesOnTopOfTheShotAndLeavesNoTrace) {
    Shot(10, {0, 4, -7});
    Step();
    Brain().positionOffset = {0.1f, -0.1f, 0};
    Step();
    EXPECT_EQ(MainPosition(), (Vec3{0.1f, 3.9f, -7}));
    auto* next = Shot(20, {0, 8, -7});
    Brain().defaultBlend = {CameraBlend::Style::Linear, 1};
    // Cleared in the same frame the new shot takes over. The blend runs from y = 4 up to 8, so
    // even its first step must lie above 4, and nothing of the 0.1 offset may remain in x.
    Brain().positionOffset = {};
    Step();
    EXPECT_GT(MainPosition().y, 4) << "the blend starts from the shot, not the shaken pose";
    EXPECT_NEAR(MainPosition().x, 0, 1e-5f);
    (void)next;
}

TEST_F(CameraBrainTest, TheFirstShotOfANewSceneCuts) {
    Shot(10, {0, 0, -10});
    Step();
    Brain().defaultBlend = {CameraBlend::Style::EaseInOut, 2};
    E().Destroy(&main->Owner());
    // One frame passes with no main camera before the new one is made. The two-second blend must
    // then be skipped: a single step takes the camera from (50, 50, 50) straight to the shot.
    Step();
    MakeMain();
    main->Xform().SetPosition({50, 50, 50});
    Shot(20, {0, 10, -10});
    Step();
    EXPECT_EQ(MainPosition(), (Vec3{0, 10, -10}));
}

}  // namespace
