// A small run scene for runner tests: flat ground on its own layer, a runner with its capsule,
// an animator whose triggers stay set (no transitions), HUD labels and a main camera.
#pragma once

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Label.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/Layers.h"
#include "support/SceneTestContext.h"

/// Reads and writes the runner's private state in tests.
struct PlayerControllerProbe {
    // The accessors return references into the runner, so a test can read a value and also write
    // one, which sets up a state without playing up to it.
    static float& VerticalVelocity(PlayerController& p) { return p.verticalVelocity; }
    static float& InvincibleTimer(PlayerController& p) { return p.invincibleTimer; }
    static float& SpeedTimer(PlayerController& p) { return p.speedTimer; }
    static float& StartZ(PlayerController& p) { return p.startZ; }
    static int& DisplayHighScore(PlayerController& p) { return p.displayHighScore; }
    static bool& IsSliding(PlayerController& p) { return p.isSliding; }
    static bool& IsFlying(PlayerController& p) { return p.isFlying; }
    static bool& IsFastFalling(PlayerController& p) { return p.isFastFalling; }
    static bool& WantSlideOnLand(PlayerController& p) { return p.wantSlideOnLand; }
    static bool& HasKick(PlayerController& p) { return p.hasKick; }
    static bool& WasFlying(PlayerController& p) { return p.wasFlying; }
    static float& FlyTimer(PlayerController& p) { return p.flyTimer; }
    // This is the object reference itself, not a pointer, so a test can tell "never set" from
    // "set, but the object is gone".
    static engine::Ref<engine::GameObject>& LastHit(PlayerController& p) {
        return p.lastHitObstacle;
    }
    // These forwards call the runner's handlers at once, without input events or a frame. Their
    // effect on flags and speeds can be checked right away, while movement only shows after the
    // next Step.
    static void OnJump(PlayerController& p) { p.OnJump(); }
    static void OnSlide(PlayerController& p) { p.OnSlide(); }
    static void OnLeft(PlayerController& p) { p.OnLeft(); }
    static void OnRight(PlayerController& p) { p.OnRight(); }
    static void UpdateSpeed(PlayerController& p, float dt) { p.UpdateSpeed(dt); }
    static void UpdateDistance(PlayerController& p) { p.UpdateDistance(); }
    static void StartFly(PlayerController& p) { p.StartFly(); }
    static void EndFly(PlayerController& p) { p.EndFly(); }
    static void RealDie(PlayerController& p) { p.RealDie(); }
    static void TogglePause(PlayerController& p) { p.TogglePause(); }
};

// Base of the runner tests. The constructor builds the whole scene, but no frame has run yet when
// a test body starts, so a test can still change prefs, labels or fields before its first Step.
class RunnerTest : public testsupport::SceneTestContext {
protected:
    static constexpr int GROUND_LAYER = scenes::LAYER_GROUND;

    RunnerTest() {
        // Both scenes are registered with empty builders, so a load adds no objects of its own.
        // Index 0 is the one a death is expected to load.
        E().RegisterScene(0, "Home", [](engine::Engine&) {});
        E().RegisterScene(1, "Run", [](engine::Engine&) {});
        E().Get<engine::AudioSystem>();
        // The cast is unchecked, so the audio system has to run on the null backend here. Tests
        // read the recorded calls through this pointer.
        audio = static_cast<engine::NullAudioBackend*>(&E().Get<engine::AudioSystem>().Backend());
        // A height of 1 centred at y = -0.5 puts the top of the ground at exactly y = 0. It spans
        // x from -6 to 6, wide enough for the lanes at -3, 0 and 3, and z from -100 to 1100, so no
        // run falls off its end.
        ground = MakeBox("Ground", {0, -0.5f, 500}, {12, 1, 1200}, GROUND_LAYER);

        engine::GameObject* cam = E().CreateObject("Main Camera");
        cam->SetTag(engine::Camera::MAIN_TAG);
        cam->Add<engine::Camera>();

        runnerObject = E().CreateObject("Player");
        runnerObject->SetTag("Player");
        runnerObject->SetLayer(scenes::LAYER_RUNNER);
        // The runner starts slightly above the ground and has to fall first. Tests that need it
        // grounded step some frames, often 20, before they rely on it.
        runnerObject->transform.SetPosition({0, 0.1f, 0});
        cc = runnerObject->Add<engine::CharacterController>();
        cc->height = 1.8f;
        cc->radius = 0.3f;
        // Half of the 1.8 height is 0.9, so the capsule's bottom lies at the object's own origin
        // and Y() is about the height of the feet.
        cc->center = {0, 0.9f, 0};
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->AddState("Run");
        controller->AddState("Idle");
        engine::GameObject* model = E().CreateObject("Lumeko", &runnerObject->transform);
        // The capsule gives the model a mesh renderer, which the blink test finds through the
        // runner's children.
        engine::CreatePrimitive(E(), engine::PrimitiveShape::Capsule, "Body", &model->transform);
        anim = model->Add<engine::Animator>(controller);

        distanceLabel = E().CreateObject("Distance")->Add<engine::Label>();
        coinLabel = E().CreateObject("Coins")->Add<engine::Label>();
        // The runner comes after its capsule, model and camera, and its labels are assigned before
        // any frame runs, so its first frame finds the scene complete.
        runner = runnerObject->Add<PlayerController>();
        runner->distanceText = distanceLabel;
        runner->coinText = coinLabel;
        // A real death loads the home scene; the fixture's objects stay so tests can look.
        for (engine::GameObject* go :
             {ground, cam, runnerObject, &distanceLabel->Owner(), &coinLabel->Owner()}) {
            E().KeepAcrossLoads(go);
        }
    }

    // Creates a box collider centred on `center`, so a box standing on the ground needs y at half
    // its height: a 0.7 high barrier goes to y = 0.35. Name, tag and layer matter, because the
    // expected outcome of a hit differs with them. There is no mesh, only the collider.
    engine::GameObject* MakeBox(const std::string& name, engine::Vec3 center, engine::Vec3 size,
                                int layer, const char* tag = "Untagged", bool trigger = false) {
        engine::GameObject* box = E().CreateObject(name);
        box->SetLayer(layer);
        box->SetTag(tag);
        box->transform.SetPosition(center);
        auto* collider = box->Add<engine::BoxCollider>();
        collider->size = size;
        collider->isTrigger = trigger;
        return box;
    }

    /// Lets the start-of-run invincibility run out so hits count.
    void EndStartInvincibility() {
        // The runner's first frame runs before the timer is overwritten, so the zero is the last
        // write and not the start-up value.
        Step();
        PlayerControllerProbe::InvincibleTimer(*runner) = 0;
    }

    // Press and release go into separate frames, so the runner sees the press at `from` before the
    // release at `to`. The swipe is `to` minus `from`, and two frames of game time pass.
    void Swipe(engine::Vec2 from, engine::Vec2 to) {
        auto& input = E().Get<engine::InputSystem>();
        input.QueueMouseMove(from);
        input.QueueMouseButton(engine::MouseButton::Left, true);
        Step();
        input.QueueMouseMove(to);
        input.QueueMouseButton(engine::MouseButton::Left, false);
        Step();
    }

    // Death is read from the switched-off character controller, so a test that disables the
    // controller itself also makes this true.
    bool Dead() const { return !cc->Enabled(); }
    float Y() const { return runnerObject->transform.Position().y; }
    float Z() const { return runnerObject->transform.Position().z; }

    // Borrowed pointers: the objects and components are created through the engine, and the
    // fixture never deletes them.
    engine::NullAudioBackend* audio = nullptr;
    engine::GameObject* ground = nullptr;
    engine::GameObject* runnerObject = nullptr;
    engine::CharacterController* cc = nullptr;
    engine::Animator* anim = nullptr;
    engine::Label* distanceLabel = nullptr;
    engine::Label* coinLabel = nullptr;
    PlayerController* runner = nullptr;
};
