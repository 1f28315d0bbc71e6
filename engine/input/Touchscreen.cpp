/*
 * Follows one touch from down through moves to lift. The down stores where and when it began, and
 * the lift compares against that to decide on a tap; edges and the tap last until ClearEdges.
 */
#include "engine/input/Touchscreen.h"

namespace engine {

void Touchscreen::ClearEdges() {
    primary.wentDown = false;
    primary.wentUp = false;
    tapped = false;
}

void Touchscreen::Apply(bool down, Vec2 position, double now) {
    if (down == primary.isDown) {
        // A down while held means the lift was lost: the touch just carries on.
        if (down) primary.position = position;
        return;
    }
    primary.isDown = down;
    primary.position = position;
    if (down) {
        primary.wentDown = true;
        primary.startPosition = position;
        primary.startTime = now;
    } else {
        primary.wentUp = true;
        // Both limits are inclusive: a lift after 0.5 seconds and 20 pixels away is still a tap.
        tapped = now - primary.startTime <= TAP_MAX_SECONDS &&
                 (position - primary.startPosition).Length() <= TAP_MAX_DISTANCE;
    }
}

void Touchscreen::Move(Vec2 position) {
    // Moves without a held touch are dropped, so the position stays where the finger lifted.
    if (primary.isDown) primary.position = position;
}

}  // namespace engine
