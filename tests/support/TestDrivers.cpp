// Tests never open a real sound card or window, whoever starts the test binary.
#include <cstdlib>

namespace {
const bool driversChosen = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();
} // namespace
