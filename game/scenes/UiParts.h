/// The pieces the scenes' screens are built from: a canvas, rectangles and labels.
#pragma once

#include <string>

#include "engine/math/Vec.h"
#include "engine/ui/TextAlign.h"

namespace engine {
class Engine;
class GameObject;
class Label;
class Transform;
}  // namespace engine

namespace scenes {

/// The root "Canvas" on the UI layer, covering the screen.
engine::GameObject* MakeCanvas(engine::Engine& e);
/// A UI object under `parent` anchored at one point of it.
engine::GameObject* UiObject(engine::Engine& e, const char* name, engine::Transform& parent,
                             engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position,
                             engine::Vec2 size);
engine::GameObject* FillingUiObject(engine::Engine& e, const char* name, engine::Transform& parent);
/// Adds a label showing `text` to `go`.
engine::Label* AddText(engine::GameObject& go, std::string text, float size,
                       engine::TextAlign align = engine::TextAlign::MiddleCenter);

}  // namespace scenes
