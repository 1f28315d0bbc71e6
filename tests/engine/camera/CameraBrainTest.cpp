#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "support/SceneTestContext.h"

namespace {

class CameraBrainTest : public testsupport::SceneTestContext {
protected:
    CameraBrainTest() {
        engine::GameObject* go = E().CreateObject("Main Camera");
        go->SetTag(engine::Camera::MAIN_TAG);
        main = go->Add<engine::Camera>();
        target = E().CreateObject("Runner");
    }
    engine::VirtualCamera* Shot(int priority, engine::Vec3 offset) {
        auto* v = E().CreateObject("Shot")->Add<engine::VirtualCamera>();
        v->priority = priority;
        v->follow = target;
        v->followOffset = offset;
        return v;
    }
    engine::Vec3 MainPosition() const { return main->Xform().Position(); }

    engine::Camera* main;
    engine::GameObject* target;
};

TEST_F(CameraBrainTest, TheHighestPriorityShotDrivesTheMainCameraAndFollows) {
    Shot(5, {0, 9, 0});
    auto* high = Shot(10, {0, 4, -7});
    Step();
    EXPECT_EQ(E().Get<engine::CameraBrain>().LiveCamera(), high);
    EXPECT_EQ(MainPosition(), (engine::Vec3{0, 4, -7})) << "the first shot needs no blend";
    target->transform.SetPosition({3, 0, 20});
    Step();
    EXPECT_EQ(MainPosition(), (engine::Vec3{3, 4, 13}));
}

TEST_F(CameraBrainTest, ANewLiveShotIsReachedThroughAnEasedBlend) {
    Shot(10, {0, 0, -10});
    Step();
    auto* next = Shot(20, {0, 10, -10});
    E().Get<engine::CameraBrain>().defaultBlendTime = 1;
    Simulate(0.5);
    EXPECT_NEAR(MainPosition().y, 5, 0.2f) << "half way at half time (ease in-out)";
    EXPECT_TRUE(E().Get<engine::CameraBrain>().IsBlending());
    Simulate(0.6);
    EXPECT_EQ(MainPosition(), (engine::Vec3{0, 10, -10}));
    next->SetEnabled(false);
    Step();
    EXPECT_NE(E().Get<engine::CameraBrain>().LiveCamera(), next) << "disabled shots drop out";
}

}  // namespace
