/// A filled shape of one colour covering its object's UI rectangle; also what the pointer
/// hits when raycastTarget is on.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class Image : public Component {
public:
    enum class Shape { Rect, Rounded, Circle };

    Color color;
    /// Multiplied into `color` when drawn: a Button shows its state here, so `color` stays
    /// what the scene set.
    Color tint{1, 1, 1, 1};
    /// A sprite name kept for the scene data; the renderer draws the shape in `color`.
    std::string sprite;
    bool raycastTarget = true;
    Shape shape = Shape::Rect;
    /// Corner radius of a Rounded shape, in canvas units.
    float cornerRadius = 16;

    /// `color` times `tint`, each channel within 0..1.
    Color DrawnColor() const;
};

}  // namespace engine
