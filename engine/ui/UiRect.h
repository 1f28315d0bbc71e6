/// The rectangle of a UI object: anchors in its parent's rectangle, a pivot, an offset and a
/// size, all in canvas units. The object's local scale (x, y) scales it, and everything below
/// it, about its pivot.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class UiRect : public Component {
public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
        /// Half-open: the left and bottom edges are inside, the right and top ones are not.
        bool Contains(Vec2 point) const;
        Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    };

    /// Corners of the anchor box as fractions of the parent's rectangle.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point of this rectangle (as fractions of its size) that sits on the anchors.
    Vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from its place in the anchor box.
    Vec2 anchoredPosition{0, 0};
    /// Size beyond the anchor box (the whole size when both anchors are equal).
    Vec2 sizeDelta{100, 100};

    /// In pixels, origin bottom-left: laid out up the parents to the topmost canvas, whose
    /// rectangle is the whole screen. Without any canvas the screen stands in at scale 1.
    Rect ScreenRect() const;
    /// The laid-out size in canvas units, before any scaling.
    Vec2 Size() const;

    void SetAnchors(Vec2 min, Vec2 max);
    /// Fills the parent: anchors 0..1, no size beyond them, no offset.
    void Stretch();

    /// The screen rectangle of any object; one without a UiRect takes its parent's.
    static Rect ScreenRectOf(const GameObject& object);
};

}  // namespace engine
