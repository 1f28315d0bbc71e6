/// The root of a UI tree: the reference resolution its objects are laid out in, and the order
/// in which canvases are drawn and hit. A canvas below another canvas adds no space or order
/// of its own: it is laid out and drawn inline like any UI object of the outer one.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class Canvas : public Component {
public:
    enum class ScaleMode {
        /// The largest scale at which the whole reference resolution fits on the screen: the
        /// canvas is the reference size along one axis and larger along the other, so a layout
        /// made for the reference stays whole in a window of any shape.
        Fit,
        /// Blends the width and height ratios by matchWidthOrHeight; a screen of another
        /// shape than the reference then cuts part of the layout off.
        MatchWidthOrHeight,
    };

    /// The screen size the layout was made for, in canvas units.
    Vec2 referenceResolution{540, 960};
    ScaleMode scaleMode = ScaleMode::Fit;
    /// With MatchWidthOrHeight: 0 follows the width ratio, 1 the height ratio; in between
    /// blends them logarithmically.
    float matchWidthOrHeight = 0.5f;
    /// Higher is drawn later and hit first; equal orders go by hierarchy order.
    int sortOrder = 0;

    /// Screen pixels per canvas unit.
    float ScaleFactor() const;
    /// The whole screen in canvas units.
    Vec2 Size() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace engine
