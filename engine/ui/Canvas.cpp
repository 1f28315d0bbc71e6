#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

namespace engine {

float Canvas::ScaleFactor() const {
    const ScreenState& screen = GetEngine().screen;
    if (screen.width <= 0 || screen.height <= 0 || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0) {
        return 1;
    }
    const float widthRatio = static_cast<float>(screen.width) / referenceResolution.x;
    const float heightRatio = static_cast<float>(screen.height) / referenceResolution.y;
    if (scaleMode == ScaleMode::Fit) return std::min(widthRatio, heightRatio);
    // Blending in log space keeps the result symmetric: a screen twice as wide and half as
    // tall as the reference gives 1 at a 0.5 match.
    const float logWidth = std::log2(widthRatio);
    const float logHeight = std::log2(heightRatio);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::Size() const {
    const ScreenState& screen = GetEngine().screen;
    const float scale = ScaleFactor();
    return {static_cast<float>(screen.width) / scale, static_cast<float>(screen.height) / scale};
}

void Canvas::OnEnabled() {
    GetEngine().Get<EventSystem>().AddCanvas(*this);
}

void Canvas::OnDisabled() {
    if (auto* events = GetEngine().Find<EventSystem>()) events->RemoveCanvas(*this);
}

}  // namespace engine
