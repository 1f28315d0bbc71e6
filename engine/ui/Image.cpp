/*
 * Computes the drawn colour afresh per call; clamping follows the product, so 1.5 tinted by 0.5
 * gives 0.75.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

Color Image::DrawnColor() const {
    auto channel = [](float a, float b) { return std::clamp(a * b, 0.0f, 1.0f); };
    return {channel(color.r, tint.r), channel(color.g, tint.g), channel(color.b, tint.b),
            channel(color.a, tint.a)};
}

}  // namespace engine
