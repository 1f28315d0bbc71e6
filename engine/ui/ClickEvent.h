/// A button's click event: a value event without values.
#pragma once

#include "engine/ui/ValueEvent.h"

namespace engine {

using ClickEvent = ValueEvent<>;

}  // namespace engine
