/// Sends its object a message per press of a bound control: "Jump" pressed sends "OnJump".
///
/// Messages go to every component of the object (see GameObject::SendMessage), once per
/// press, in binding order. Every action is read as a button, whatever its type says.
///
/// A press counts only if it began while this component was enabled: switching it off and
/// on forgets any press in progress, so a key held across the switch does not fire again.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/input/InputActionAsset.h"

namespace engine {

class InputSystem;

class PlayerInput : public Component {
public:
    /// Shared with the asset store; nothing is sent while it is empty.
    std::shared_ptr<InputActionAsset> actions;
    std::string defaultMap = "PlayerAction";

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class InputSystem;

    /// Called at the input step, after the devices took this frame's events.
    void ReadInput(InputSystem& input);

    bool touchBegan = false;  // the primary touch went down while this was enabled
};

}  // namespace engine
