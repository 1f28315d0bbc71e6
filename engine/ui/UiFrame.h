/// Where one object sits in a UI tree: its layout rectangle in canvas units, and the map from
/// that layout space to screen pixels (scale and offset per axis, which the objects' scales
/// build up). Walking down a tree, each child's frame comes from its parent's in O(1).
#pragma once

#include "engine/math/Vec.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class GameObject;
struct ScreenState;

struct UiFrame {
    /// The object's rectangle in the space it shares with its children's anchors.
    UiRect::Rect layout;
    /// screen = offset + scale * point, for points of `layout`'s space.
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};

    /// The whole screen in canvas units of `canvas`.
    static UiFrame ForCanvas(const Canvas& canvas);
    /// The whole screen at one unit per pixel (objects under no canvas).
    static UiFrame ForScreen(const ScreenState& screen);
    /// The frame of `object`, from its topmost canvas (or the screen) down.
    static UiFrame Of(const GameObject& object);

    /// The frame of `child`, an object whose parent has this frame.
    UiFrame Child(const GameObject& child) const;
    /// `layout` in screen pixels.
    UiRect::Rect ScreenRect() const;
};

}  // namespace engine
