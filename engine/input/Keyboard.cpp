/*
 * Keeps the held state and the frame's edges for each key. Apply sets both from incoming events,
 * and edges pile up until ClearEdges wipes them, while held state survives the wipe.
 */
#include "engine/input/Keyboard.h"

#include "engine/core/Assert.h"

namespace engine {

namespace {
std::size_t IndexOf(Key key) {
    auto index = static_cast<std::size_t>(key);
    ENGINE_ASSERT(index < static_cast<std::size_t>(Key::Count), "Key::Count is not a key");
    return index;
}
}  // namespace

bool Keyboard::IsDown(Key key) const {
    return down[IndexOf(key)];
}
bool Keyboard::WentDown(Key key) const {
    return wentDown[IndexOf(key)];
}
bool Keyboard::WentUp(Key key) const {
    return wentUp[IndexOf(key)];
}

void Keyboard::ClearEdges() {
    wentDown.fill(false);
    wentUp.fill(false);
}

void Keyboard::Apply(Key key, bool isDown) {
    std::size_t i = IndexOf(key);
    // Only changes are edges: the window's key repeat sends downs while held.
    if (down[i] == isDown) return;
    // A press and a release between two clears leave down false but both edge flags set, so a
    // short press is still seen.
    down[i] = isDown;
    (isDown ? wentDown : wentUp)[i] = true;
}

}  // namespace engine
