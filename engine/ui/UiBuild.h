/// Helpers that build screens in code: a canvas, rectangles and labels.
#pragma once

#include <string>

#include "engine/math/Vec.h"
#include "engine/ui/TextAlign.h"

namespace engine {

class Engine;
class GameObject;
class Label;
class Transform;

/// The layer of objects drawn by the UI pass.
constexpr int UI_LAYER = 5;

/// The root "Canvas" on the UI layer, covering the screen.
GameObject* MakeCanvas(Engine& e);
/// A UI object under `parent` anchored at one point of it.
GameObject* UiObject(Engine& e, const char* name, Transform& parent, Vec2 anchor, Vec2 pivot,
                     Vec2 position, Vec2 size);
GameObject* FillingUiObject(Engine& e, const char* name, Transform& parent);
/// Adds a label showing `text` to `go`.
Label* AddText(GameObject& go, std::string text, float size,
               TextAlign align = TextAlign::MiddleCenter);

}  // namespace engine
