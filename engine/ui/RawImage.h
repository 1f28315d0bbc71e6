/// A picture of its own pixels (RGBA, top row first) stretched over its object's UI
/// rectangle and tinted by `color`: the screen a video player writes its frames to. The
/// renderer uploads the pixels again only when Revision() has moved on. Like an Image, it is
/// what the pointer hits when raycastTarget is on.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class RawImage : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    /// Moves on with every EndWrite; 0 while nothing was ever written.
    std::uint64_t Revision() const { return revision; }

    /// Room for a `w` x `h` picture (4 bytes a pixel) to be written in place; finish with
    /// EndWrite. Negative sizes count as 0.
    std::uint8_t* BeginWrite(int w, int h);
    /// Marks the picture as new, so it is drawn from the next render on.
    void EndWrite() { ++revision; }
    /// Drops the picture (nothing is drawn until the next write).
    void Clear();

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t revision = 0;
};

}  // namespace engine
