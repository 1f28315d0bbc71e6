/*
 * Collects raw events in a queue and, once per frame, turns them into device state for the
 * registered players to read. The Queue functions only store; devices change in OnStep, or in
 * SetDevices when one is removed. The engine's clock must already stand at the new frame when
 * OnStep runs, since script entries are matched to its frame number and touches are stamped with
 * its real time.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/input/PlayerInput.h"

namespace engine {

InputSystem::InputSystem(Engine& engine) : Service(engine) {}

void InputSystem::SetDevices(bool keyboardPresent, bool mousePresent, bool touchscreenPresent) {
    // Plugging a device back in must not bring back keys held before it went away.
    if (!keyboardPresent) keyboard = Keyboard{};
    if (!mousePresent) mouse = Mouse{};
    if (!touchscreenPresent) touchscreen = Touchscreen{};
    // Events already queued stay queued: Apply tests these flags when it reaches an event, so
    // their values at the input step decide.
    hasKeyboard = keyboardPresent;
    hasMouse = mousePresent;
    hasTouchscreen = touchscreenPresent;
}

void InputSystem::QueueKey(Key key, bool down) {
    pending.push_back(InputEvent::ForKey(key, down));
}

void InputSystem::QueueMouseButton(MouseButton button, bool down) {
    // The empty position is never read: Apply passes on the button alone, and the pointer stays
    // where earlier moves in the queue put it.
    pending.push_back(InputEvent::ForMouseButton(button, down, {}));
}

void InputSystem::QueueMouseMove(Vec2 position) {
    pending.push_back(InputEvent::ForMouseMove(position));
}

void InputSystem::QueueWheel(float dy) {
    pending.push_back(InputEvent::ForWheel(dy));
}

void InputSystem::QueueTouch(bool down, Vec2 position) {
    pending.push_back(InputEvent::ForTouch(down, position));
}

void InputSystem::QueueTouchMove(Vec2 position) {
    pending.push_back(InputEvent::ForTouchMove(position));
}

void InputSystem::QueueText(std::string text) {
    pending.push_back(InputEvent::ForText(std::move(text)));
}

void InputSystem::StartTextInput(Vec2 areaPosition, Vec2 areaSize) {
    textInput = true;
    textAreaPosition = areaPosition;
    textAreaSize = areaSize;
    // Called even when text entry was already on, so the window learns of the new field's area.
    if (textInputHook) textInputHook(true, areaPosition, areaSize);
}

void InputSystem::StopTextInput() {
    // A second stop does nothing, so the hook hears of each stop once.
    if (!textInput) return;
    textInput = false;
    if (textInputHook) textInputHook(false, {}, {});
}

void InputSystem::SetTextInputHook(TextInputHook hook) {
    textInputHook = std::move(hook);
    if (textInputHook) textInputHook(textInput, textAreaPosition, textAreaSize);
}

void InputSystem::Queue(const InputEvent& event) {
    if (event.kind == InputEventKind::MouseButton) {
        // The move has to go in ahead of the button, because Apply takes no position from a button
        // event.
        QueueMouseMove(event.position);
        QueueMouseButton(event.button, event.down);
        return;
    }
    pending.push_back(event);
}

void InputSystem::LoadScript(InputScript next) {
    script = std::move(next);
    scriptCursor = 0;
}

void InputSystem::OnStep(FrameStep step) {
    if (step != FrameStep::Input) return;

    keyboard.ClearEdges();
    mouse.ClearEdges();
    touchscreen.ClearEdges();
    typed.clear();

    const auto& entries = script.Entries();
    const long long frame = engine.time.frame;
    // Passes over entries of earlier frames without queueing them. A script loaded with entries at
    // 4 and 12, first seen at frame 10, drops the first and holds the second until frame 12.
    while (scriptCursor < entries.size() && entries[scriptCursor].frame <= frame) {
        if (entries[scriptCursor].frame == frame) Queue(entries[scriptCursor].event);
        ++scriptCursor;
    }

    // Empties `pending` before anything is applied, so events that a receiver queues during
    // ReadInput wait for the next frame.
    std::vector<InputEvent> events = std::exchange(pending, {});
    for (const InputEvent& event : events) Apply(event);

    // A receiver may switch players on or off: newcomers wait for the next frame, and one
    // switched off (or destroyed) before its turn is skipped.
    std::vector<Ref<PlayerInput>> turn(players.begin(), players.end());
    for (const Ref<PlayerInput>& player : turn) {
        PlayerInput* p = player.Get();
        // A destroyed player gives null; one that was switched off still exists but is no longer
        // in `players`.
        if (!p || std::find(players.begin(), players.end(), p) == players.end()) continue;
        p->ReadInput(*this);
    }
}

void InputSystem::Apply(const InputEvent& event) {
    switch (event.kind) {
        case InputEventKind::Key:
            if (!hasKeyboard) break;
            if (textInput && event.down) {
                typed.push_back(event);
            } else {
                keyboard.Apply(event.key, event.down);
            }
            break;
        case InputEventKind::Text:
            // Does not depend on hasKeyboard, so text still arrives while the keyboard is marked
            // absent.
            if (textInput) typed.push_back(event);
            break;
        case InputEventKind::MouseButton:
            if (hasMouse) mouse.Apply(event.button, event.down);
            break;
        case InputEventKind::MouseMove:
            if (hasMouse) mouse.position = event.position;
            break;
        case InputEventKind::Wheel:
            // Wheel events add up, so 1 and 0.5 raise it by 1.5, while for moves the last position
            // wins.
            if (hasMouse) mouse.wheel += event.wheel;
            break;
        case InputEventKind::Touch:
            // Real time keeps touch timing independent of the time scale; touches applied in one
            // frame share the same stamp.
            if (hasTouchscreen) touchscreen.Apply(event.down, event.position, engine.time.realTime);
            break;
        case InputEventKind::TouchMove:
            if (hasTouchscreen) touchscreen.Move(event.position);
            break;
    }
}

void InputSystem::Register(PlayerInput& player) {
    // Registering twice keeps one entry, so a player reads its input once per frame.
    if (std::find(players.begin(), players.end(), &player) == players.end()) {
        players.push_back(&player);
    }
}

void InputSystem::Unregister(PlayerInput& player) {
    std::erase(players, &player);
}

bool InputSystem::FirstWarning(const std::shared_ptr<InputActionAsset>& asset,
                               std::string_view topic) {
    // Drops assets that no longer exist, so the list does not grow as assets come and go.
    std::erase_if(warned, [](const auto& entry) { return entry.first.expired(); });
    for (const auto& [seen, seenTopic] : warned) {
        // Neither owner ordering before the other means both share one control block. This needs
        // no lock and, unlike comparing addresses, cannot confuse a new asset with a dead one
        // whose memory it reuses.
        bool sameAsset = !seen.owner_before(asset) && !asset.owner_before(seen);
        if (sameAsset && seenTopic == topic) return false;
    }
    // A null asset is stored as an already expired entry, which the next call erases, so its topic
    // counts as new every time.
    warned.emplace_back(asset, std::string(topic));
    return true;
}

}  // namespace engine
