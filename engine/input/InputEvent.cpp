/*
 * Builds events of each kind from just the values that kind uses, leaving the other fields at the
 * struct's defaults. Equality compares every field, unused ones included, so those shared defaults
 * are what let two separately built events match.
 */
#include "engine/input/InputEvent.h"

#include <utility>

namespace engine {

InputEvent InputEvent::ForKey(Key key, bool down) {
    InputEvent e;
    e.kind = InputEventKind::Key;
    e.key = key;
    e.down = down;
    return e;
}

InputEvent InputEvent::ForMouseButton(MouseButton button, bool down, Vec2 position) {
    InputEvent e;
    e.kind = InputEventKind::MouseButton;
    e.button = button;
    e.down = down;
    e.position = position;
    return e;
}

InputEvent InputEvent::ForMouseMove(Vec2 position) {
    InputEvent e;
    e.kind = InputEventKind::MouseMove;
    e.position = position;
    return e;
}

InputEvent InputEvent::ForWheel(float dy) {
    InputEvent e;
    e.kind = InputEventKind::Wheel;
    e.wheel = dy;
    return e;
}

InputEvent InputEvent::ForTouch(bool down, Vec2 position) {
    InputEvent e;
    e.kind = InputEventKind::Touch;
    e.down = down;
    e.position = position;
    return e;
}

InputEvent InputEvent::ForTouchMove(Vec2 position) {
    InputEvent e;
    e.kind = InputEventKind::TouchMove;
    e.position = position;
    return e;
}

// The text is moved in exactly as given; the script parser runs IsTypedText on it before calling
// this.
InputEvent InputEvent::ForText(std::string text) {
    InputEvent e;
    e.kind = InputEventKind::Text;
    e.text = std::move(text);
    return e;
}

}  // namespace engine
