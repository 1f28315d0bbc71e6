/*
 * Gates a button's click on its own flag, its active state and its canvas groups.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(Owner());
}

}  // namespace engine
