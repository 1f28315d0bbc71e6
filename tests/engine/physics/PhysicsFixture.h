/// Shared set-up for the physics tests: boxes and a runner capsule whose object records
/// every hit and trigger it is told about.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/SceneTestContext.h"

namespace physicstest {

using engine::Vec3;

/// Keeps what the runner's object hears; `onHit` / `onTrigger` let a test react mid-move.
class Listener : public engine::Component {
public:
    struct Hit {
        std::string box;
        Vec3 point;
        Vec3 normal;
        Vec3 moveDirection;
        float moveLength;
        bool groundedDuring;
    };
    std::vector<Hit> hits;
    std::vector<std::string> triggers;
    std::function<void(const engine::ControllerHit&)> onHit;
    std::function<void(engine::BoxCollider&)> onTrigger;

    void OnControllerHit(const engine::ControllerHit& hit) override {
        bool grounded = Get<engine::CharacterController>()->IsGrounded();
        hits.push_back({hit.object->Name(), hit.point, hit.normal, hit.moveDirection,
                        hit.moveLength, grounded});
        if (onHit) onHit(hit);
    }
    void OnTriggerEntered(engine::BoxCollider& trigger) override {
        triggers.push_back(trigger.Owner().Name());
        if (onTrigger) onTrigger(trigger);
    }
};

class PhysicsFixture : public testsupport::SceneTestContext {
protected:
    static constexpr float SKIN = 0.08f;

    /// A box object named `name` placed at `center` with a collider of `size`.
    engine::BoxCollider* Box(const std::string& name, Vec3 center, Vec3 size, int layer = 0,
                             bool trigger = false) {
        engine::GameObject* go = E().CreateObject(name);
        go->SetLayer(layer);
        go->transform.SetPosition(center);
        auto* box = go->Add<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }
    engine::BoxCollider* Trigger(const std::string& name, Vec3 center, Vec3 size) {
        return Box(name, center, size, 0, true);
    }
    /// Ground whose top is at y = 0, covering x and z in [-50, 50].
    engine::BoxCollider* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }

    /// The runner: default capsule (height 2, centre 1 above the feet) with its feet at `feet`.
    engine::CharacterController* Runner(Vec3 feet) {
        runnerObject = E().CreateObject("Runner");
        runnerObject->transform.SetPosition(feet);
        listener = runnerObject->Add<Listener>();
        return runnerObject->Add<engine::CharacterController>();
    }
    Vec3 Feet() const { return runnerObject->transform.Position(); }
    engine::PhysicsWorld& World() { return E().Get<engine::PhysicsWorld>(); }

    engine::GameObject* runnerObject = nullptr;
    Listener* listener = nullptr;
};

inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f,
                       const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace physicstest
