/// The keyboard keys the game reads.
#pragma once

namespace engine {

/// Count is the number of keys, not a key.
enum class Key { W, A, S, D, Escape, Space, Enter, Left, Right, Up, Down, Backspace, Count };

}  // namespace engine
