/// One raw input event: what a window or an input script feeds the input system.
#pragma once

#include <string>

#include "engine/input/Key.h"
#include "engine/input/MouseButton.h"
#include "engine/math/Vec.h"

namespace engine {

enum class InputEventKind { Key, MouseButton, MouseMove, Wheel, Touch, TouchMove, Text };

struct InputEvent {
    InputEventKind kind = InputEventKind::Key;
    Key key = Key::W;
    MouseButton button = MouseButton::Left;
    /// Press or lift, for keys, mouse buttons and touches.
    bool down = false;
    /// Pixels, origin bottom-left, y up; a mouse button event moves the pointer here first.
    Vec2 position;
    /// Wheel movement, positive up.
    float wheel = 0;
    /// Typed text (see IsTypedText): what a keyboard or an input method produced.
    std::string text;

    static InputEvent ForKey(Key key, bool down);
    static InputEvent ForMouseButton(MouseButton button, bool down, Vec2 position);
    static InputEvent ForMouseMove(Vec2 position);
    static InputEvent ForWheel(float dy);
    static InputEvent ForTouch(bool down, Vec2 position);
    static InputEvent ForTouchMove(Vec2 position);
    static InputEvent ForText(std::string text);

    bool operator==(const InputEvent&) const = default;
};

}  // namespace engine
