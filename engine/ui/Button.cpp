/*
 * Works out a button's state afresh on each query from its own flags, the groups above it and the
 * EventSystem's hover and press, and tints the target image from it late in the frame.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(Owner());
}

Button::State Button::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    const EventSystem* events = GetEngine().Find<EventSystem>();
    // Hover is tested before press, so a held button looks normal while the pointer is off it and
    // pressed again once it returns.
    if (!events || events->HoveredButton() != this) return State::Normal;
    if (events->PressedButton() == this) return State::Pressed;
    // Another button holding the press keeps this one normal; a press that began on no button
    // still lets it highlight.
    return events->PressedButton() ? State::Normal : State::Highlighted;
}

Color Button::CurrentTint() const {
    switch (CurrentState()) {
        case State::Highlighted:
            return colors.highlightedColor;
        case State::Pressed:
            return colors.pressedColor;
        case State::Disabled:
            return colors.disabledColor;
        case State::Normal:
            break;
    }
    return colors.normalColor;
}

Image* Button::TargetImage() const {
    if (!targetGraphic.IsEmpty()) return targetGraphic.Get();
    return Get<Image>();
}

void Button::OnLateFrame() {
    if (Image* image = TargetImage()) image->tint = CurrentTint();
}

void Button::OnDisabled() {
    // A switched-off button no longer shows any state of its own.
    if (Image* image = TargetImage()) image->tint = colors.normalColor;
}

}  // namespace engine
