/// A one-line text box. The EventSystem focuses it when it is clicked; the window's text
/// input then goes to the focused field through the *FromPlayer functions.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class InputField : public Component {
public:
    /// UTF-8.
    std::string text;
    /// Shown while the text is empty.
    std::string placeholder;
    /// Most code points the player may enter; 0 or less is no limit.
    int characterLimit = 0;
    bool interactable = true;
    /// Has the keyboard focus; set by the EventSystem (and cleared by Submit).
    bool focused = false;
    /// Raised with the new text when the player changed it.
    ValueEvent<std::string> onValueChanged;
    /// Raised with the text when editing ends (Submit, or the focus moving away).
    ValueEvent<std::string> onEndEdit;

    /// Replaces the text as the player would, cut to characterLimit code points.
    void SetTextFromPlayer(std::string value);
    /// Appends typed text (cut to the limit as above).
    void AppendFromPlayer(std::string_view typed);
    /// Deletes the last code point.
    void BackspaceFromPlayer();
    /// Ends editing: drops the focus and raises onEndEdit.
    void Submit();
    /// Interactable, enabled, on an active object, and no group above forbids it.
    bool IsInteractable() const;
};

}  // namespace engine
