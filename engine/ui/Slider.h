/// A value between minValue and maxValue, set by code or by pressing and dragging along the
/// object's rectangle (left is minValue).
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    /// Values snap to whole numbers.
    bool wholeNumbers = false;
    bool interactable = true;
    /// Raised with the new value whenever SetValue changes it.
    ValueEvent<float> onValueChanged;

    /// Clamps to the range (and rounds with wholeNumbers); non-finite values are ignored.
    void SetValue(float newValue);
    /// Where the value sits in the range, 0..1 (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    /// Sets the value from a screen point's x across the slider's screen rectangle.
    void SetFromScreenPoint(Vec2 screenPos);
    /// Interactable, enabled, on an active object, and no group above forbids it.
    bool IsInteractable() const;
};

}  // namespace engine
