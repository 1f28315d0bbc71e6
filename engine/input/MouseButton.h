/// The mouse buttons the game reads.
#pragma once

namespace engine {

enum class MouseButton { Left, Right, Middle };

}  // namespace engine
