/// The input module: owns the devices, feeds them queued and scripted events, runs PlayerInputs.
///
/// Raw events come from the window (the Queue* functions) and, in headless runs, from an
/// input script.
/// At the frame's input step the previous frame's edges are cleared, the script's entries of
/// this frame (engine.time.frame) join the end of the queue, and the queue is applied in
/// order: each edge belongs to exactly one frame, and a press and release within one frame
/// read as both WentDown and WentUp. Then each enabled PlayerInput reads its bindings.
/// Touches never move the mouse: the window must not also feed mouse events made up from
/// touches.
///
/// Text entry (StartTextInput, for a focused text field): while it is on, key presses are
/// taken for the text and kept with the typed text in Typed(); they never reach the keyboard's
/// state, so no game control sees them. Key releases still do, so a key held from before is
/// let go. Typed text that arrives while text entry is off is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Service.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"

namespace engine {

class InputActionAsset;
class PlayerInput;

class InputSystem : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::Input;

    explicit InputSystem(Engine& engine);

    /// nullptr when that device is absent (see SetDevices).
    Keyboard* GetKeyboard() { return hasKeyboard ? &keyboard : nullptr; }
    Mouse* GetMouse() { return hasMouse ? &mouse : nullptr; }
    Touchscreen* GetTouchscreen() { return hasTouchscreen ? &touchscreen : nullptr; }
    const Keyboard* GetKeyboard() const { return hasKeyboard ? &keyboard : nullptr; }
    const Mouse* GetMouse() const { return hasMouse ? &mouse : nullptr; }
    const Touchscreen* GetTouchscreen() const { return hasTouchscreen ? &touchscreen : nullptr; }

    /// Which devices exist (all three by default). A removed device loses its state at once;
    /// events for an absent device are dropped.
    void SetDevices(bool keyboard, bool mouse, bool touchscreen);

    void QueueKey(Key key, bool down);
    /// Presses or releases at the pointer's position at that point of the queue.
    void QueueMouseButton(MouseButton button, bool down);
    /// Pixels, origin bottom-left, y up.
    void QueueMouseMove(Vec2 position);
    /// Positive is up.
    void QueueWheel(float dy);
    /// The primary touch goes down at, or (down = false) lifts at, `position`.
    void QueueTouch(bool down, Vec2 position);
    void QueueTouchMove(Vec2 position);
    /// UTF-8 text typed or composed by an input method (see IsTypedText).
    void QueueText(std::string text);
    void Queue(const InputEvent& event);

    /// Turns text entry on for a field at `areaPosition` (its bottom-left corner) and
    /// `areaSize`, pixels, origin bottom-left; again while on, it moves to another field.
    void StartTextInput(Vec2 areaPosition, Vec2 areaSize);
    void StopTextInput();
    bool IsTextInputOn() const { return textInput; }
    /// This frame's typed text and the key presses taken by text entry, in order.
    const std::vector<InputEvent>& Typed() const { return typed; }

    /// What the window does as text entry starts (on = true, with the field's area) and
    /// stops: SDL's text input, an on-screen keyboard. Called at once with the current state.
    using TextInputHook = std::function<void(bool on, Vec2 areaPosition, Vec2 areaSize)>;
    void SetTextInputHook(TextInputHook hook);

    /// Replaces the running script; entries of frames already begun are skipped.
    void LoadScript(InputScript script);
    /// Whether the script still has entries for frames to come.
    bool ScriptPending() const { return scriptCursor < script.Entries().size(); }

    void OnStep(FrameStep step) override;

private:
    friend class PlayerInput;

    void Register(PlayerInput& player);
    void Unregister(PlayerInput& player);
    /// Whether nothing has been said yet about `topic` for this asset (and now it has).
    bool FirstWarning(const std::shared_ptr<InputActionAsset>& asset, std::string_view topic);
    void Apply(const InputEvent& event);

    Keyboard keyboard;
    Mouse mouse;
    Touchscreen touchscreen;
    bool hasKeyboard = true;
    bool hasMouse = true;
    bool hasTouchscreen = true;

    // A mouse button entry here carries no position: QueueMouseButton has none to give.
    std::vector<InputEvent> pending;
    InputScript script;
    size_t scriptCursor = 0;

    bool textInput = false;
    Vec2 textAreaPosition;
    Vec2 textAreaSize;
    std::vector<InputEvent> typed;
    TextInputHook textInputHook;

    std::vector<PlayerInput*> players;  // registration order
    std::vector<std::pair<std::weak_ptr<InputActionAsset>, std::string>> warned;
};

}  // namespace engine
