// After a revive the runner and the camera's view of it start clear of every obstacle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/Parkour/DeathHandler.h"
#include "game/Parkour/PlayerController.h"
#include "game/Parkour/TrainMover.h"
#include "game/scenes/Scenes.h"
#include "support/SceneTestContext.h"

namespace {

class RunReviveTest : public testsupport::SceneTestContext {
protected:
    /// Loads the run with a seed whose runner, left alone, is dead on the overlay by frame
    /// 1500 (its free revive on offer).
    PlayerController* DeadRunner() {
        RestartEngine(7);
        LoadRealScene(scenes::RUN);
        Step(1500);
        PlayerController* runner = PlayerController::Local.Get();
        EXPECT_TRUE(runner && runner->Get<DeathHandler>()->IsDead());
        return runner;
    }
    /// Taps the overlay's revive and waits out its video.
    void ReviveByVideo(PlayerController& runner) {
        ASSERT_TRUE(Click("Canvas/DeathOverlay/播放视频复活"));
        auto* handler = runner.Get<DeathHandler>();
        for (int frame = 0; frame < 144 * 10 && handler->IsDead(); ++frame) Step();
        ASSERT_FALSE(handler->IsDead());
        ASSERT_TRUE(runner.IsInvincible());
    }
    /// Names of the obstacles whose boxes meet `region`.
    std::string ObstaclesIn(const engine::Bounds& region) {
        std::string found;
        for (engine::BoxCollider* box : E().FindAll<engine::BoxCollider>()) {
            if (!box->Enabled() || box->isTrigger || !box->Owner().HasTag("Obstacle")) continue;
            if (box->WorldBounds().Intersects(region)) found += box->Owner().Name() + " ";
        }
        return found;
    }
};

// With this seed the runner, left alone, is killed by then; the overlay offers the free revive.
TEST_F(RunReviveTest, TheRevivedRunnerAndTheViewOfItStayClearForItsInvincibleSeconds) {
    PlayerController* runner = DeadRunner();
    ASSERT_TRUE(runner);
    ReviveByVideo(*runner);
    auto* cc = runner->Get<engine::CharacterController>();
    for (int frame = 0; frame < 3 * 144; ++frame) {
        Step();
        const engine::Vec3 at = runner->Xform().Position();
        const engine::Vec3 eye = engine::Camera::Main(E())->Xform().Position();
        const float r = cc->radius;
        const engine::Bounds body{at + engine::Vec3{-r, 0, -r},
                                  at + engine::Vec3{r, cc->height, r}};
        // What lies between the camera and the runner fills the picture.
        const engine::Bounds view{{std::min(eye.x, at.x) - r, 0, eye.z},
                                  {std::max(eye.x, at.x) + r, eye.y, at.z}};
        SCOPED_TRACE("frame " + std::to_string(frame) + " after the revive");
        ASSERT_EQ(ObstaclesIn(body), "") << "inside the runner";
        ASSERT_EQ(ObstaclesIn(view), "") << "between the camera and the runner";
    }
    EXPECT_FALSE(runner->Get<DeathHandler>()->IsDead()) << "the run goes on";
}

// Placed pieces moved to where the revive meets them: what the runner would reach, or a
// train would drive into, within the 3 s goes; the rest of the track stays.
TEST_F(RunReviveTest, TheReviveClearsTheMiddleLaneAsFarAsTheRunnerAndTheTrainsCloseIn) {
    PlayerController* runner = DeadRunner();
    ASSERT_TRUE(runner);
    const float revivedZ = runner->Xform().Position().z + 2;
    const float eyeZ = engine::Camera::Main(E())->Xform().Position().z;
    ASSERT_LT(eyeZ, revivedZ - 4);
    const float reach = runner->CurrentForwardSpeed() * 3;  // about 30
    struct Case {
        const char* piece;
        engine::Vec3 at;
        bool released;
    };
    const Case cases[] = {
        {"LowBarrier", {0, 0.35f, eyeZ + 1}, true},  // between the camera and the runner
        {"HighBarrier", {0, 0.9f, revivedZ + reach - 1}, true},
        {"LowBarrier", {0, 0.35f, revivedZ + reach + 2}, false},  // met after the 3 s
        {"HighBarrier", {3, 0.9f, revivedZ + 3}, false},          // beside the lane
        {"LowBarrier", {0, 0.35f, eyeZ - 2}, false},              // behind the camera
        // 12 long, driving 5 a second: its front reaches 15 closer in the 3 s.
        {"Train", {0, 0, revivedZ + reach + 6 + 14}, true},
        {"Train", {0, 0, revivedZ + reach + 6 + 16}, false},
    };
    engine::GameObject* root = E().Find("WorldRoot");
    ASSERT_TRUE(root);
    std::vector<engine::GameObject*> used;
    std::vector<engine::GameObject*> pieces;
    for (const Case& c : cases) {
        engine::GameObject* piece = nullptr;
        for (engine::Transform* child : root->transform.Children()) {
            engine::GameObject& go = child->Owner();
            // Pieces from far ahead, so the one that killed (given back anyway) is not taken.
            if (go.Name().rfind(c.piece, 0) == 0 && child->Position().z > revivedZ + 60 &&
                std::find(used.begin(), used.end(), &go) == used.end()) {
                piece = &go;
                break;
            }
        }
        ASSERT_TRUE(piece) << "the track holds another " << c.piece;
        used.push_back(piece);
        piece->transform.SetPosition(c.at);
        if (auto* train = piece->Get<TrainMover>()) train->speed = 5;
        pieces.push_back(piece);
    }
    ReviveByVideo(*runner);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(!pieces[i]->ActiveInHierarchy(), cases[i].released)
            << cases[i].piece << " at z " << cases[i].at.z - revivedZ << " from the runner";
    }
}

}  // namespace
