/// SDL events as the window would hand them to the input layer, for tests that drive it.
#pragma once

#include <SDL.h>

#include <cstdio>

namespace testsupport {

inline SDL_Event SdlKeyDown(SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

/// Committed text, as typed or as an input method composed it.
inline SDL_Event SdlTextInput(const char* typed) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
    return e;
}

}  // namespace testsupport
