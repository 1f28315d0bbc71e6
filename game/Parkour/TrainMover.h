/// Drives a placed train towards the runner, starts its run animation when the runner comes
/// near and gives the train back to its pool once the runner has passed it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class PlayerController;

class TrainMover : public engine::Component {
public:
    /// Units per second towards -z; set anew at every placement.
    float speed = 6;

protected:
    void OnEnabled() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDisabled() override;

private:
    friend struct TrainMoverProbe;
    void FindPlayer();

    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerController> pc;
    engine::Ref<engine::Animator> anim;
    bool started = false;
};
