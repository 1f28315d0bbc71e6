/*
 * Answers size and position queries by rebuilding the UiFrame chain on each call, with nothing
 * cached.
 */
#include "engine/ui/UiRect.h"

#include "engine/ui/UiFrame.h"

namespace engine {

bool UiRect::Rect::Contains(Vec2 point) const {
    // Half-open edges keep a point on a shared border from hitting both neighbours.
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
}

UiRect::Rect UiRect::ScreenRect() const {
    return ScreenRectOf(Owner());
}

Vec2 UiRect::Size() const {
    const UiFrame frame = UiFrame::Of(Owner());
    return {frame.layout.width, frame.layout.height};
}

void UiRect::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
}

void UiRect::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    // The pivot is left alone; it cannot shift a stretched rectangle, only its scaling centre.
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

UiRect::Rect UiRect::ScreenRectOf(const GameObject& object) {
    return UiFrame::Of(object).ScreenRect();
}

}  // namespace engine
