/*
 * Matches the bindings of one action map against this frame's device edges and sends the owner a
 * message for each match. Enabling registers the component with the input system, and ReadInput
 * then does the work. Faulty bindings and a missing map are logged and otherwise skipped.
 */
#include "engine/input/PlayerInput.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

/// One line listing every binding of the asset that can never fire, or nothing.
void WarnUnusableBindings(const InputActionAsset& asset) {
    std::string problems;
    for (const auto& map : asset.maps) {
        for (const auto& binding : map.bindings) {
            std::string problem;
            if (!InputControl::FromPath(binding.path)) {
                problem = "unknown control path '" + binding.path + "'";
            } else if (!map.FindAction(binding.action)) {
                problem = "no action '" + binding.action + "' for '" + binding.path + "'";
            }
            if (problem.empty()) continue;
            // The separator goes in only from the second problem on, giving "MapA: problem; MapB:
            // problem".
            problems += (problems.empty() ? "" : "; ") + map.name + ": " + problem;
        }
    }
    if (!problems.empty()) {
        Log::Warning("input actions '" + asset.name + "' bindings ignored: " + problems);
    }
}

bool Performed(const InputControl& control, InputSystem& input, bool tapped) {
    switch (control.kind) {
        case InputControlKind::Key: {
            const Keyboard* keyboard = input.GetKeyboard();
            return keyboard && keyboard->WentDown(control.key);
        }
        case InputControlKind::MouseButton: {
            const Mouse* mouse = input.GetMouse();
            return mouse && mouse->WentDown(control.button);
        }
        case InputControlKind::Tap:
            // Uses the caller's verdict rather than Touchscreen::Tapped(), because only ReadInput
            // knows whether the touch began while enabled.
            return tapped;
    }
    return false;
}

}  // namespace

void PlayerInput::OnEnabled() {
    // Forgets a touch followed before the last disable; its lift must not count as a tap now.
    touchBegan = false;
    GetEngine().Get<InputSystem>().Register(*this);
}

void PlayerInput::OnDisabled() {
    if (InputSystem* input = GetEngine().Find<InputSystem>()) input->Unregister(*this);
}

void PlayerInput::ReadInput(InputSystem& input) {
    // Key and button presses are edges of this frame, which began while enabled; a touch
    // spans frames, so it counts only when its down was seen here.
    bool tapped = false;
    // Touch tracking comes before the early returns below, so touchBegan stays right even while no
    // asset or map is set.
    if (const Touchscreen* touchscreen = input.GetTouchscreen()) {
        const Touchscreen::Touch& touch = touchscreen->Primary();
        // wentDown covers a touch that began and ended within this frame, when touchBegan is still
        // false.
        if (touch.wentUp) tapped = (touchBegan || touch.wentDown) && touchscreen->Tapped();
        touchBegan = touch.isDown && (touchBegan || touch.wentDown);
    } else {
        touchBegan = false;
    }

    if (!actions) return;
    std::shared_ptr<InputActionAsset> asset = actions;  // a receiver may swap the field
    // Looks through every map of the asset, so mistakes outside defaultMap are reported too.
    if (input.FirstWarning(asset, "bindings")) WarnUnusableBindings(*asset);
    const InputActionAsset::Map* map = asset->FindMap(defaultMap);
    if (!map) {
        if (input.FirstWarning(asset, "map " + defaultMap)) {
            Log::Warning("input actions '" + asset->name + "' have no map '" + defaultMap +
                         "' (on " + Owner().Name() + ")");
        }
        return;
    }
    for (const auto& binding : map->bindings) {
        auto control = InputControl::FromPath(binding.path);
        const InputActionAsset::Action* action = map->FindAction(binding.action);
        if (!control || !action || !Performed(*control, input, tapped)) continue;
        Owner().SendMessage("On" + action->name);
        // A receiver may have switched this component off; the remaining bindings then stay
        // unsent.
        if (!IsActiveAndEnabled()) return;
    }
}

}  // namespace engine
