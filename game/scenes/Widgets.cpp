/*
 * Combines the basic interface pieces into rounded panels and text buttons. A button is a panel
 * with a Button component on the same object and its label on a child.
 */
#include "game/scenes/Widgets.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"

namespace scenes {

engine::Image* AddPanel(engine::Engine& e, const char* name, engine::Transform& parent,
                        const Place& at, engine::Color color) {
    engine::GameObject* go =
        engine::UiObject(e, name, parent, at.anchor, at.pivot, at.position, at.size);
    auto* image = go->Add<engine::Image>();
    image->color = color;
    image->shape = engine::Image::Shape::Rounded;
    return image;
}

engine::Button* AddButton(engine::Engine& e, const char* name, engine::Transform& parent,
                          const Place& at, const std::string& text, engine::Color color,
                          float fontSize, engine::Color textColor) {
    // The panel returns its image, so the object is reached through the owner.
    engine::GameObject& go = AddPanel(e, name, parent, at, color)->Owner();
    auto* button = go.Add<engine::Button>();
    // The text's rectangle fills the button, so the label stays centred by its default alignment
    // whatever the size in the given place.
    engine::AddText(*engine::FillingUiObject(e, "Text", go.transform), text, fontSize)->color =
        textColor;
    return button;
}

}  // namespace scenes
