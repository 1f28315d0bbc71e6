/*
 * Turns button events into held state and edge flags, which collect until ClearEdges drops them;
 * held buttons stay held.
 */
#include "engine/input/Mouse.h"

#include <cstddef>

#include "engine/core/Assert.h"

namespace engine {

namespace {
std::size_t IndexOf(MouseButton button) {
    auto index = static_cast<std::size_t>(button);
    // Repeats Mouse::BUTTON_COUNT, which is private to the class; a fourth button needs both
    // numbers raised.
    ENGINE_ASSERT(index < 3, "not a mouse button");
    return index;
}
}  // namespace

bool Mouse::IsDown(MouseButton button) const {
    return down[IndexOf(button)];
}
bool Mouse::WentDown(MouseButton button) const {
    return wentDown[IndexOf(button)];
}
bool Mouse::WentUp(MouseButton button) const {
    return wentUp[IndexOf(button)];
}

void Mouse::ClearEdges() {
    wentDown.fill(false);
    wentUp.fill(false);
    // The wheel value is movement, not a state, so it ends with the edges.
    wheel = 0;
}

void Mouse::Apply(MouseButton button, bool isDown) {
    std::size_t i = IndexOf(button);
    if (down[i] == isDown) return;
    down[i] = isDown;
    (isDown ? wentDown : wentUp)[i] = true;
}

}  // namespace engine
