/*
 * Computes where UI objects land on screen. Of picks a starting frame from the topmost canvas or
 * the bare screen, then applies Child once per object down to the target. Each frame keeps an
 * unscaled layout rectangle beside the map to pixels, and ScreenRect combines the two at the end.
 */
#include "engine/ui/UiFrame.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"

namespace engine {

UiFrame UiFrame::ForCanvas(const Canvas& canvas) {
    const float k = canvas.ScaleFactor();
    const Vec2 size = canvas.Size();
    return UiFrame{{0, 0, size.x, size.y}, {k, k}, {0, 0}};
}

UiFrame UiFrame::ForScreen(const ScreenState& screen) {
    return UiFrame{{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)},
                   {1, 1},
                   {0, 0}};
}

UiFrame UiFrame::Of(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform; t; t = t->Parent()) chain.push_back(&t->Owner());
    // chain runs leaf to root; the topmost canvas is the last one found walking up.
    size_t top = chain.size();
    for (size_t i = 0; i < chain.size(); ++i) {
        // No break here: a nested canvas is overwritten by one higher up, and top stays at
        // chain.size() when there is none.
        if (chain[i]->Get<Canvas>()) top = i;
    }
    UiFrame frame;
    size_t next;
    if (top < chain.size()) {
        frame = ForCanvas(*chain[top]->Get<Canvas>());
        // The loop below decrements before use, so it starts at the canvas's child and the
        // canvas's own UiRect is never applied.
        next = top;  // the canvas object itself is the whole screen
    } else {
        frame = ForScreen(object.GetEngine().screen);
        next = chain.size();
    }
    while (next > 0) frame = frame.Child(*chain[--next]);
    return frame;
}

UiFrame UiFrame::Child(const GameObject& child) const {
    const UiRect* rect = child.Get<UiRect>();
    // Without a UiRect the object passes its parent's frame on unchanged, and its local scale is
    // ignored too.
    if (!rect) return *this;

    const UiRect::Rect& parent = layout;
    const Vec2 anchorLow{parent.x + rect->anchorMin.x * parent.width,
                         parent.y + rect->anchorMin.y * parent.height};
    const Vec2 anchorHigh{parent.x + rect->anchorMax.x * parent.width,
                          parent.y + rect->anchorMax.y * parent.height};
    const Vec2 span = anchorHigh - anchorLow;
    // For a parent 800 wide at x 0, anchors 0..1, pivot 0.5 and sizeDelta -20 give span 800, size
    // 780, pivot point 400 and left edge 10.
    const Vec2 size = span + rect->sizeDelta;
    const Vec2 pivotPoint{anchorLow.x + span.x * rect->pivot.x + rect->anchoredPosition.x,
                          anchorLow.y + span.y * rect->pivot.y + rect->anchoredPosition.y};

    UiFrame out;
    out.layout = {pivotPoint.x - rect->pivot.x * size.x, pivotPoint.y - rect->pivot.y * size.y,
                  size.x, size.y};
    // Scaling about the pivot, then the parent's map: p -> pivot + s * (p - pivot).
    const Vec3 s = child.transform.LocalScale();
    out.scale = {scale.x * s.x, scale.y * s.y};
    // Keeps the pivot fixed on screen: with parent scale 2, offset 0, pivot 100 and s 0.5, the
    // offset becomes 100 and the scale 1, so the pivot still maps to 200.
    out.offset = {offset.x + scale.x * pivotPoint.x * (1 - s.x),
                  offset.y + scale.y * pivotPoint.y * (1 - s.y)};
    return out;
}

UiRect::Rect UiFrame::ScreenRect() const {
    UiRect::Rect r{offset.x + scale.x * layout.x, offset.y + scale.y * layout.y,
                   scale.x * layout.width, scale.y * layout.height};
    // A negative scale or size mirrors the rectangle; keep width and height positive.
    if (r.width < 0) {
        // x moves first, while width is still negative: x 100 with width -40 becomes x 60 with
        // width 40.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

}  // namespace engine
