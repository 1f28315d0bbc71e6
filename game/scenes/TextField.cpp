/*
 * Assembles a text input from a framed panel, an InputField on that same object and a child label
 * for the text. The caller gets the field, whose Owner is the panel object placed by `at`.
 */
#include "game/scenes/TextField.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiRect.h"

namespace scenes {

namespace {
constexpr float TEXT_MARGIN = 16;  // canvas units between the frame and the text, each side
}  // namespace

engine::InputField* AddTextField(engine::Engine& e, const char* name, engine::Transform& parent,
                                 const Place& at, const TextFieldLook& look,
                                 std::string placeholder, int characterLimit) {
    engine::Image* frame = AddPanel(e, name, parent, at, look.frame);
    engine::GameObject& go = frame->Owner();
    auto* field = go.Add<engine::InputField>();
    field->placeholder = std::move(placeholder);
    field->characterLimit = characterLimit;
    // The frame doubles as the field's graphic, the one that goes with `focusedColor`.
    field->targetGraphic = frame;
    field->focusedColor = look.focusedFrame;

    engine::GameObject* shown = engine::FillingUiObject(e, "Text", go.transform);
    // The label stretches with the frame, so its size is relative: -32 leaves a 300-wide frame 268
    // units for text.
    shown->Get<engine::UiRect>()->sizeDelta = {-2 * TEXT_MARGIN, 0};
    // Left-aligned, so the blinking caret never shifts the text.
    engine::Label* label =
        engine::AddText(*shown, "", look.fontSize, engine::TextAlign::MiddleLeft);
    label->color = look.text;
    field->textComponent = label;
    // Comes after the label is assigned, so the field starts out empty with its text component
    // already in place.
    field->SetText("");
    return field;
}

}  // namespace scenes
