/// A move between two states of an animator controller, on a trigger or at the end of a state.
#pragma once

#include <string>

namespace engine {

struct AnimTransition {
    std::string from;  // state name, or "*" for any state
    std::string to;
    std::string trigger;  // empty: leaves when `from` reaches its end (exit time)
    float blend = 0.1f;   // seconds of cross-fade from the pose at the switch to the new state
};

}  // namespace engine
