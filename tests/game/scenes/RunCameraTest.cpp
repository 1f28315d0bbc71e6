// The run's camera keeps an upright view of the runner, also while it falls into a cliff gap,
// and the gap shows a pit below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/Parkour/DeathHandler.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "support/SceneTestContext.h"

namespace {

class RunCameraTest : public testsupport::SceneTestContext {};

// With this seed on the easy difficulty the runner, left alone, runs into a gap at about 100.
TEST_F(RunCameraTest, AFallIntoAGapIsWatchedUprightFromAboveTheRoad) {
    RestartEngine(5);
    engine::Prefs::SetInt("Difficulty", 0);
    LoadRealScene(scenes::RUN);
    Step(1600);
    PlayerController* runner = PlayerController::Local.Get();
    ASSERT_TRUE(runner && runner->Enabled());
    float lowestRunner = 0;
    float fellAtZ = 0;  // where the runner went under the road's surface
    for (int frame = 1600; frame <= 2100; ++frame) {
        Step();
        SCOPED_TRACE("frame " + std::to_string(frame));
        const engine::Camera* camera = engine::Camera::Main(E());
        ASSERT_TRUE(camera);
        const engine::Transform& view = camera->Xform();
        const engine::Vec3 up = view.Rotation() * engine::Vec3::Up();
        ASSERT_GT(up.y, 0.5f) << "the view never tips over";
        ASSERT_GT(view.Position().y, 1) << "never seen from under the road";
        // The runner stays in the picture: within the lens's vertical half-angle of the aim.
        const engine::Vec3 toRunner =
            (runner->Xform().Position() + engine::Vec3{0, 0.9f, 0} - view.Position()).Normalized();
        const engine::Vec3 aim = view.Rotation() * engine::Vec3::Forward();
        const float degrees = std::acos(std::clamp(aim.Dot(toRunner), -1.0f, 1.0f)) * 57.2958f;
        ASSERT_LT(degrees, camera->fieldOfView / 2);
        const engine::Vec3 at = runner->Xform().Position();
        if (at.y < -0.5f && lowestRunner >= -0.5f) fellAtZ = at.z;
        lowestRunner = std::min(lowestRunner, at.y);
    }
    EXPECT_LT(lowestRunner, -10) << "the fall went on to its death";
    EXPECT_TRUE(runner->Get<DeathHandler>()->IsDead());

    engine::GameObject* pit = nullptr;
    E().ForEachObject(
        [&](engine::GameObject& go) {
            const float z = go.transform.Position().z;
            if (go.Name().rfind("CliffPit", 0) == 0 && z < fellAtZ && z > fellAtZ - 7) pit = &go;
        },
        false);
    ASSERT_TRUE(pit) << "the gap has a pit under it";
    bool floorFarBelow = false;
    for (engine::Transform* part : pit->transform.Children()) {
        EXPECT_FALSE(part->Owner().Get<engine::BoxCollider>()) << "the pit catches nothing";
        if (part->Owner().Get<engine::MeshRenderer>() && part->Position().y < -15) {
            floorFarBelow = true;
        }
    }
    EXPECT_FALSE(pit->Get<engine::BoxCollider>());
    EXPECT_TRUE(floorFarBelow);
}

}  // namespace
