/*
 * Checks how the main camera is chosen and how a camera converts between world, screen and depth
 * coordinates. The selection test walks one scene through a series of changes, so its steps depend
 * on their order. The projection tests compare against values worked out by hand, and the inverse
 * is tested by sending points to the screen and back.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "support/SceneTestContext.h"

using engine::Camera;
using engine::GameObject;
using engine::Vec3;

namespace {

class CameraTest : public testsupport::SceneTestContext {
protected:
    // The object owns the camera; tests reach it again through Owner() to retag, deactivate or
    // destroy it.
    Camera* MakeCamera(const char* name, bool tagged) {
        GameObject* go = E().CreateObject(name);
        if (tagged) go->SetTag(Camera::MAIN_TAG);
        return go->Add<Camera>();
    }
};

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::Main(E()), nullptr);
    MakeCamera("Untagged", false);
    EXPECT_EQ(Camera::Main(E()), nullptr);

    Camera* first = MakeCamera("First", true);
    Camera* second = MakeCamera("Second", true);
    EXPECT_EQ(Camera::Main(E()), first);

    // Disabling the component and deactivating its object are tried separately; either one takes a
    // camera out of the choice.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(E()), second);
    second->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(E()), nullptr);

    // With both back, the first one wins again, so having been skipped does not cost it its place.
    first->SetEnabled(true);
    second->Owner().SetActive(true);
    EXPECT_EQ(Camera::Main(E()), first);

    first->Owner().SetTag("Untagged");  // the tag is read when asked
    EXPECT_EQ(Camera::Main(E()), second);

    // Destroy is followed by a Step before the check. The first camera has lost its tag by now, so
    // no candidate is left.
    E().Destroy(&second->Owner());
    Step();
    EXPECT_EQ(Camera::Main(E()), nullptr);

    GameObject* tmpl = E().assets.CreateTemplate("Rig");
    tmpl->SetTag(Camera::MAIN_TAG);
    tmpl->Add<Camera>();
    EXPECT_EQ(Camera::Main(E()), nullptr) << "templates are not in the scene";
}

TEST_F(CameraTest, WorldToScreenPointProjectsThroughPoseAndFieldOfView) {
    Camera* camera = MakeCamera("Eye", true);
    camera->fieldOfView = 90;  // half-height of the view equals the distance
    struct Case {
        const char* what;
        Vec3 position, euler, world;
        Vec3 screen;  // on a 200 x 100 target
    };
    const Case cases[] = {
        {"straight ahead", {}, {}, {0, 0, 5}, {100, 50, 5}},
        {"up is towards the top", {}, {}, {0, 2, 4}, {100, 75, 4}},
        {"right is towards the right, scaled by aspect", {}, {}, {4, 0, 4}, {150, 50, 4}},
        {"moved camera", {10, 0, -3}, {}, {10, -1, -1}, {100, 25, 2}},
        {"turned to face +x", {}, {0, 90, 0}, {6, 0, 0}, {100, 50, 6}},
        {"looking down", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {100, 50, 10}},
    };
    for (const Case& c : cases) {
        camera->Xform().SetPosition(c.position);
        camera->Xform().SetEuler(c.euler);
        // Screen y counts upwards from the bottom and z is the distance along the view. For the
        // moved camera the point lies 1 below and 2 ahead, so y = 50 - 1/2 * 50 = 25 and z = 2.
        Vec3 p = camera->WorldToScreenPoint(c.world, 200, 100);
        EXPECT_NEAR(p.x, c.screen.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.screen.y, 1e-3f) << c.what;
        EXPECT_NEAR(p.z, c.screen.z, 1e-3f) << c.what;
    }
}

TEST_F(CameraTest, ScreenPointToDirectionPointsBackAtTheProjectedPoint) {
    Camera* camera = MakeCamera("Eye", true);
    camera->fieldOfView = 50;
    camera->Xform().SetPosition({1, 2, -6});
    camera->Xform().SetEuler({10, 20, 0});
    for (Vec3 world : {Vec3{0, 1, 0}, Vec3{3, 0.5f, 2}, Vec3{-2, 4, 1}}) {
        const Vec3 screen = camera->WorldToScreenPoint(world, 540, 960);
        // Only x and y go back in, so depth is lost and just the direction can be recovered, as a
        // unit vector in world space.
        const Vec3 direction = camera->ScreenPointToDirection({screen.x, screen.y}, 540, 960);
        const Vec3 expected = (world - camera->Xform().Position()).Normalized();
        EXPECT_NEAR(direction.x, expected.x, 1e-4f);
        EXPECT_NEAR(direction.y, expected.y, 1e-4f);
        EXPECT_NEAR(direction.z, expected.z, 1e-4f);
    }
}

TEST_F(CameraTest, ProjectionMapsTheNearAndFarPlanesToTheDepthRange) {
    Camera* camera = MakeCamera("Eye", true);
    camera->nearPlane = 0.5f;
    camera->farPlane = 200;
    engine::Mat4 projection = camera->ProjectionMatrix(0.5625f);
    // The result is already divided by w, giving -1 at the near plane and 1 at the far one; camera
    // space looks along +z.
    EXPECT_NEAR(projection.MultiplyPoint({0, 0, 0.5f}).z, -1, 1e-5f);
    EXPECT_NEAR(projection.MultiplyPoint({0, 0, 200}).z, 1, 1e-4f);
    // Depth must grow with distance for nearer surfaces to win: about 0.905 at 10 against 0.914 at
    // 11.
    EXPECT_LT(projection.MultiplyPoint({0, 0, 10}).z, projection.MultiplyPoint({0, 0, 11}).z);
}

}  // namespace
