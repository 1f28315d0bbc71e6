/*
 * Turns elapsed blend time into a linear or eased share of the move.
 */
#include "engine/camera/CameraBlend.h"

#include "engine/math/Mathf.h"

namespace engine {

float CameraBlend::Progress(float elapsed) const {
    // Also keeps a zero time out of the division below.
    if (Cuts()) return 1;
    const float t = Clamp01(elapsed / time);
    return style == Style::EaseInOut ? t * t * (3 - 2 * t) : t;
}

}  // namespace engine
