/// A pressable UI object: a press and release over it (or ClickAt) runs onClick. It shows its
/// state on its target image by a tint: normal, highlighted under the pointer, pressed, and
/// faded while it cannot be used.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/ui/ClickEvent.h"

namespace engine {

class Image;

class Button : public Component {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    /// Multiplied into the target image's own colour, which stays the normal look.
    struct ColorBlock {
        Color normalColor{1, 1, 1, 1};
        Color highlightedColor{1.15f, 1.15f, 1.15f, 1};
        Color pressedColor{0.72f, 0.72f, 0.72f, 1};
        Color disabledColor{0.85f, 0.85f, 0.85f, 0.5f};
    };

    ClickEvent onClick;
    bool interactable = true;
    ColorBlock colors;
    /// The labels on a button that cannot be used are drawn at this share of their alpha, so
    /// the whole button looks faded.
    float disabledTextAlpha = 0.5f;
    /// The image that shows the state; empty: the Image on the button's own object.
    Ref<Image> targetGraphic;

    /// Runs onClick when IsInteractable.
    void Click();
    /// Interactable, enabled, on an active object, and no group above forbids it.
    bool IsInteractable() const;
    /// Disabled when not interactable; else pressed while the held press that went down on it
    /// is over it, highlighted while the pointer is over it and no other press is held.
    State CurrentState() const;
    /// The tint of CurrentState() from `colors`.
    Color CurrentTint() const;
    Image* TargetImage() const;

protected:
    /// Writes the state's tint to the target image after the frame's changes, before drawing.
    void OnLateFrame() override;
    void OnDisabled() override;
};

}  // namespace engine
