/*
 * Sizes and empties the pixel buffer.
 */
#include "engine/ui/RawImage.h"

#include <algorithm>

namespace engine {

std::uint8_t* RawImage::BeginWrite(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return pixels.data();
}

void RawImage::Clear() {
    width = height = 0;
    pixels.clear();
    // Emptying also moves the revision on, so a cached upload is seen as stale.
    ++revision;
}

}  // namespace engine
