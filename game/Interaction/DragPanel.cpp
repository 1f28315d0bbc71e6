#include "game/Interaction/DragPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFrame.h"
#include "engine/ui/UiRect.h"

namespace {

/// How far to move [low, low + size) to lie within [min, max); when it cannot, its low edge
/// goes to min.
float ShiftInto(float low, float size, float min, float max) {
    float shift = 0;
    if (low + size > max) shift = max - (low + size);
    if (low + shift < min) shift = min - low;
    return shift;
}

bool OnOrUnderButton(const engine::GameObject* pressed) {
    // Climbs the parents because a press may land on a button's child, such as its label.
    for (const engine::Transform* t = pressed ? &pressed->transform : nullptr; t; t = t->Parent()) {
        if (t->Owner().Get<engine::Button>()) return true;
    }
    return false;
}

}  // namespace

void DragPanel::OnCreated() {
    const engine::Transform* parent = Xform().Parent();
    panelRT = parent ? parent->Owner().Get<engine::UiRect>() : nullptr;
    // The handle needs a DragArea for the event system to raise its drags.
    engine::DragArea* area = Get<engine::DragArea>();
    if (!area) area = Owner().Add<engine::DragArea>();
    // The listeners belong to the DragArea, so they test a reference in case this component is
    // gone first.
    engine::Ref<DragPanel> self = this;
    area->onBeginDrag.AddListener([self](engine::Vec2 p) {
        if (self) self->OnBeginDrag(p);
    });
    area->onDrag.AddListener([self](engine::Vec2 p) {
        if (self) self->OnDrag(p);
    });
    area->onEndDrag.AddListener([self](engine::Vec2 p) {
        if (self) self->OnEndDrag(p);
    });
}

void DragPanel::OnBeginDrag(engine::Vec2 position) {
    const engine::EventSystem* events = GetEngine().Find<engine::EventSystem>();
    // A press on one of the panel's buttons is the button's, not a drag of the panel.
    if (events && OnOrUnderButton(events->PressedObject())) return;
    isDragging = true;
    beginMousePos = position;
    if (engine::UiRect* panel = panelRT.Get()) {
        beginPanelPos = panel->anchoredPosition;
        panel->Xform().SetAsLastSibling();
    }
}

void DragPanel::OnDrag(engine::Vec2 position) {
    engine::UiRect* panel = panelRT.Get();
    if (!isDragging || !panel) return;
    panel->anchoredPosition = beginPanelPos + (position - beginMousePos) * dragSpeed;
    KeepHandleOnCanvas(*panel);
}

void DragPanel::KeepHandleOnCanvas(engine::UiRect& panel) {
    // The topmost canvas is the whole screen, and the handle's rectangle is in screen pixels.
    const engine::ScreenState& screen = GetEngine().screen;
    const engine::UiRect::Rect handle = engine::UiRect::ScreenRectOf(Owner());
    const engine::Vec2 shift{
        ShiftInto(handle.x, handle.width, 0, static_cast<float>(screen.width)),
        ShiftInto(handle.y, handle.height, 0, static_cast<float>(screen.height))};
    if (shift == engine::Vec2{}) return;
    // Pixels back to the units of the panel's anchored position: its parent's layout space.
    const engine::Transform* parent = panel.Xform().Parent();
    const engine::UiFrame frame =
        parent ? engine::UiFrame::Of(parent->Owner()) : engine::UiFrame::ForScreen(screen);
    if (frame.scale.x != 0) panel.anchoredPosition.x += shift.x / frame.scale.x;
    if (frame.scale.y != 0) panel.anchoredPosition.y += shift.y / frame.scale.y;
}

void DragPanel::OnEndDrag(engine::Vec2) {
    isDragging = false;
}
