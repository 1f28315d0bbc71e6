/*
 * Moves the parent rectangle of a handle as the handle is dragged. Creation looks up that
 * rectangle and hooks the three drag events; the begin event records where pointer and panel
 * stood, and later ones place the panel from those two points. Without a parent rectangle the
 * drags move nothing.
 */
#include "game/Interaction/DragPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRect.h"

namespace {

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
    // A drag refused at its start never sets isDragging, so all its later moves are ignored here.
    if (!isDragging || !panel) return;
    // Computed from the start of the drag, so rounding does not build up. At speed 1.5, 100 pixels
    // of pointer travel move the panel by 150.
    panel->anchoredPosition = beginPanelPos + (position - beginMousePos) * dragSpeed;
}

void DragPanel::OnEndDrag(engine::Vec2) {
    isDragging = false;
}
