/*
 * Keeps a text, a focus flag and a caret clock, and refreshes the label when a change to them
 * alters what is seen. Player edits build a whole new string and go through SetTextFromPlayer,
 * while SetText stores without an event. BeginEdit and Submit bracket an edit and swap the image's
 * colour.
 */
#include "engine/ui/InputField.h"

#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Utf8.h"

namespace engine {

std::string InputField::Cut(std::string value) const {
    if (characterLimit > 0) {
        // Prefix measures in code points but resize needs bytes: with a limit of 2, "aéb" keeps 3
        // bytes.
        value.resize(utf8::Prefix(value, static_cast<size_t>(characterLimit)).size());
    }
    return value;
}

void InputField::SetText(std::string value) {
    text = Cut(std::move(value));
    caretClock = 0;
    Show();
}

void InputField::SetTextFromPlayer(std::string value) {
    value = Cut(std::move(value));
    // Compared after the cut, so typing into a full field raises no event and leaves the caret's
    // blink alone.
    if (value == text) return;
    SetText(std::move(value));
    onValueChanged.Invoke(text);
}

void InputField::AppendFromPlayer(std::string_view typed) {
    SetTextFromPlayer(text + std::string(typed));
}

void InputField::BackspaceFromPlayer() {
    std::string shorter = text;
    utf8::PopBack(shorter);
    SetTextFromPlayer(std::move(shorter));
}

void InputField::BeginEdit() {
    // A second call would save focusedColor as the colour to restore.
    if (focused) return;
    focused = true;
    caretClock = 0;
    if (Image* image = targetGraphic.Get()) {
        unfocusedColor = image->color;
        image->color = focusedColor;
    }
    Show();
}

void InputField::Submit() {
    if (focused) {
        focused = false;
        if (Image* image = targetGraphic.Get()) image->color = unfocusedColor;
        Show();
    }
    onEndEdit.Invoke(text);
}

bool InputField::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(Owner());
}

bool InputField::CaretVisible() const {
    // With 0.5 s phases, a clock of 1.2 wraps to 0.2 (shown) and 1.7 to 0.7 (hidden).
    return focused && std::fmod(caretClock, 2 * CARET_BLINK) < CARET_BLINK;
}

void InputField::OnFrame() {
    if (!focused) return;
    const bool wasVisible = CaretVisible();
    caretClock += GetEngine().time.realDelta;
    if (CaretVisible() != wasVisible) Show();
}

void InputField::Show() {
    Label* label = textComponent.Get();
    if (!label) return;
    if (focused) {
        label->SetText(CaretVisible() ? text + std::string(CARET) : text);
    } else {
        label->SetText(text.empty() ? placeholder : text);
    }
}

}  // namespace engine
