/// Small pieces the screens' panels are made of: rounded buttons with a label, panels.
#pragma once

#include <string>

#include "engine/math/Vec.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace scenes {

/// Where a widget sits in its parent: anchor and pivot at one point, offset and size.
struct Place {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position{0, 0};
    engine::Vec2 size{100, 100};
};

/// A rounded button named `name` with a child label "Text" reading `text`.
engine::Button* AddButton(engine::Engine& e, const char* name, engine::Transform& parent,
                          const Place& at, const std::string& text, engine::Color color,
                          float fontSize = 30, engine::Color textColor = {1, 1, 1, 1});
/// A filled rounded rectangle named `name`.
engine::Image* AddPanel(engine::Engine& e, const char* name, engine::Transform& parent,
                        const Place& at, engine::Color color);

}  // namespace scenes
