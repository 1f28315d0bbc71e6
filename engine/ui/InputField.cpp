/*
 * Funnels player edits through SetTextFromPlayer, which applies the limit before comparing, so
 * typing into a full field raises no event.
 */
#include "engine/ui/InputField.h"

#include <utility>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Utf8.h"

namespace engine {

void InputField::SetTextFromPlayer(std::string value) {
    if (characterLimit > 0) {
        // Prefix cuts between code points, so a limit of 2 turns "aéb" (4 bytes) into "aé" (3
        // bytes).
        value.resize(utf8::Prefix(value, static_cast<size_t>(characterLimit)).size());
    }
    if (value == text) return;
    text = std::move(value);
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

void InputField::Submit() {
    focused = false;
    onEndEdit.Invoke(text);
}

bool InputField::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(Owner());
}

}  // namespace engine
