/// A ground box that follows the live runner, so long test and benchmark runs do not end in a
/// cliff gap; optionally keeps the runner invincible so obstacles do not end them either.
#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/Layers.h"

namespace testsupport {

class FloorUnderRunner : public engine::Component {
public:
    /// Called on the runner every frame when set (a benchmark keeps it invincible).
    void (*makeInvincible)(PlayerController&) = nullptr;

    void OnLateFrame() override {
        if (PlayerController* runner = PlayerController::Local.Get()) {
            Xform().SetPosition({0, -0.5f, runner->Xform().Position().z});
            if (makeInvincible) makeInvincible(*runner);
        }
    }
};

/// Adds the floor to the loaded scene.
inline FloorUnderRunner* AddFloorUnderRunner(engine::Engine& e,
                                             void (*makeInvincible)(PlayerController&) = nullptr) {
    engine::GameObject* floor = e.CreateObject("TestFloor");
    floor->SetLayer(scenes::LAYER_GROUND);
    floor->Add<engine::BoxCollider>()->size = {12, 1, 40};
    auto* follow = floor->Add<FloorUnderRunner>();
    follow->makeInvincible = makeInvincible;
    return follow;
}

}  // namespace testsupport
