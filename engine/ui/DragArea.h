/// Makes a UI object draggable: the EventSystem raises these events when the pointer goes
/// down on the object (or on a child without its own DragArea) and then moves more than
/// EventSystem::DRAG_THRESHOLD pixels. Positions are screen pixels.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class DragArea : public Component {
public:
    ValueEvent<Vec2> onBeginDrag;
    /// Also raised on the frame the drag begins.
    ValueEvent<Vec2> onDrag;
    ValueEvent<Vec2> onEndDrag;
};

}  // namespace engine
