#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Slider::SetValue(float newValue) {
    if (!std::isfinite(newValue)) return;
    // Scene data may give the ends either way round.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float v = std::clamp(newValue, low, high);
    if (wholeNumbers) {
        // Rounding may step just outside the range; step back to the nearest whole end.
        v = std::round(v);
        if (v < low) v = std::ceil(low);
        if (v > high) v = std::floor(high);
    }
    if (v == value) return;
    value = v;
    onValueChanged.Invoke(value);
}

float Slider::NormalizedValue() const {
    const float range = maxValue - minValue;
    if (range == 0) return 0;
    return std::clamp((value - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetFromScreenPoint(Vec2 screenPos) {
    const UiRect::Rect rect = UiRect::ScreenRectOf(Owner());
    if (rect.width <= 0) return;
    SetNormalizedValue((screenPos.x - rect.x) / rect.width);
}

bool Slider::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(Owner());
}

}  // namespace engine
