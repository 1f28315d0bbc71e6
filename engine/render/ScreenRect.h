/// A rectangle on the screen in pixels, origin at the bottom-left, y up.
#pragma once

namespace engine {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

}  // namespace engine
