/// A one-line text box. A click or tap focuses it (see EventSystem): it then shows a caret and
/// its focused colour and takes what the player types, until a click elsewhere, Enter or
/// Escape ends the edit. Whatever sets its text, `textComponent` shows it.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class Image;
class Label;

class InputField : public Component {
public:
    /// Drawn after the text while the field has the focus.
    static constexpr std::string_view CARET = "|";
    /// Seconds the caret shows, then as long hidden, on the engine's unscaled clock; it shows
    /// again at once with each change of the text.
    static constexpr double CARET_BLINK = 0.5;

    /// Shown while the text is empty and the field is not being edited.
    std::string placeholder;
    /// Most code points the text may hold; 0 or less is no limit.
    int characterLimit = 0;
    bool interactable = true;
    /// Shows the text (or the placeholder), with the caret while focused.
    Ref<Label> textComponent;
    /// Takes `focusedColor` while the field has the focus and its own colour back after.
    Ref<Image> targetGraphic;
    Color focusedColor{1, 0.93f, 0.62f, 1};
    /// Raised with the new text when the player changed it.
    ValueEvent<std::string> onValueChanged;
    /// Raised with the text when editing ends (Submit, or the focus moving away).
    ValueEvent<std::string> onEndEdit;

    /// UTF-8.
    const std::string& Text() const { return text; }
    /// Replaces the text from code, cut to characterLimit code points; raises no event.
    void SetText(std::string value);
    /// Replaces the text as the player would (cut as above), raising onValueChanged.
    void SetTextFromPlayer(std::string value);
    /// Appends typed text (cut to the limit as above).
    void AppendFromPlayer(std::string_view typed);
    /// Deletes the last code point, never part of one.
    void BackspaceFromPlayer();
    /// Has the keyboard focus; the EventSystem gives it and takes it.
    bool IsFocused() const { return focused; }
    /// Ends editing: drops the focus and raises onEndEdit.
    void Submit();
    /// Interactable, enabled, on an active object, and no group above forbids it.
    bool IsInteractable() const;
    /// Whether the caret is drawn this frame.
    bool CaretVisible() const;

protected:
    void OnFrame() override;

private:
    friend class EventSystem;

    /// Takes the focus: the caret shows and the focused colour goes on.
    void BeginEdit();
    /// Puts the text, the placeholder or the caret on the label.
    void Show();
    std::string Cut(std::string value) const;

    std::string text;
    bool focused = false;
    double caretClock = 0;  // unscaled seconds since the focus or the last change
    Color unfocusedColor;
};

}  // namespace engine
