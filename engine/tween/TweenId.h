/// Handle of a running tween or sequence; 0 names none.
#pragma once

#include <cstdint>

namespace engine {

using TweenId = std::uint64_t;

}  // namespace engine
