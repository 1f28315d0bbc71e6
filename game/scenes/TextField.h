/// The screens' text fields: a rounded frame that is tinted while the player edits it, and a
/// left-aligned label showing the text, its placeholder or the caret.
#pragma once

#include <string>

#include "engine/math/Vec.h"
#include "game/scenes/Widgets.h"

namespace engine {
class Engine;
class InputField;
class Transform;
}  // namespace engine

namespace scenes {

struct TextFieldLook {
    engine::Color frame;
    engine::Color focusedFrame;
    engine::Color text;
    float fontSize = 30;
};

/// A field named `name` under `parent`, with its label "Text"; its text starts empty.
engine::InputField* AddTextField(engine::Engine& e, const char* name, engine::Transform& parent,
                                 const Place& at, const TextFieldLook& look,
                                 std::string placeholder, int characterLimit);

}  // namespace scenes
