/// A pressable UI object: a press and release over it (or ClickAt) runs onClick.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ClickEvent.h"

namespace engine {

class Button : public Component {
public:
    ClickEvent onClick;
    bool interactable = true;

    /// Runs onClick when IsInteractable.
    void Click();
    /// Interactable, enabled, on an active object, and no group above forbids it.
    bool IsInteractable() const;
};

}  // namespace engine
