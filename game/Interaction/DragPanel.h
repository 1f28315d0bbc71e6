/// Lets the player move a UI panel by dragging a handle inside it (a title bar, say): the
/// component sits on the handle and moves the handle's parent rectangle, never so far that the
/// handle leaves the canvas, so a dragged panel can always be dragged back and closed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class UiRect;
}

class DragPanel : public engine::Component {
public:
    // 拖动速度倍率，1=1:1 跟随鼠标，>1 更快
    float dragSpeed = 1.5f;

    /// The drag events of the handle's DragArea; positions are screen pixels.
    void OnBeginDrag(engine::Vec2 position);
    void OnDrag(engine::Vec2 position);
    void OnEndDrag(engine::Vec2 position);

protected:
    void OnCreated() override;

private:
    /// Moves the panel back just far enough for the handle to lie inside the canvas.
    void KeepHandleOnCanvas(engine::UiRect& panel);

    engine::Ref<engine::UiRect> panelRT;
    engine::Vec2 beginMousePos;
    engine::Vec2 beginPanelPos;
    bool isDragging = false;
};
