/*
 * Creates interface objects with their rectangles already set up, so that callers give only a
 * name, a parent and a layout. Objects made here belong to the scene; the returned pointers are
 * for further setup.
 */
#include "scenes/UiParts.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

namespace scenes {

namespace {
constexpr int LAYER_UI = 5;
}

// Each call makes another "Canvas", so look for an existing one first if the screen should share
// it.
engine::GameObject* MakeCanvas(engine::Engine& e) {
    engine::GameObject* canvas = e.CreateObject("Canvas");
    canvas->SetLayer(LAYER_UI);
    canvas->Add<engine::Canvas>();
    canvas->Add<engine::UiRect>()->Stretch();
    return canvas;
}

engine::GameObject* UiObject(engine::Engine& e, const char* name, engine::Transform& parent,
                             engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position,
                             engine::Vec2 size) {
    engine::GameObject* go = e.CreateObject(name, &parent);
    auto* rect = go->Add<engine::UiRect>();
    // Both anchors are the same point, so sizeDelta is the actual size and does not change with
    // the parent's.
    rect->SetAnchors(anchor, anchor);
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return go;
}

engine::GameObject* FillingUiObject(engine::Engine& e, const char* name,
                                    engine::Transform& parent) {
    engine::GameObject* go = e.CreateObject(name, &parent);
    // Follows the parent's size, so no position or size is needed.
    go->Add<engine::UiRect>()->Stretch();
    return go;
}

engine::Label* AddText(engine::GameObject& go, std::string text, float size,
                       engine::TextAlign align) {
    auto* label = go.Add<engine::Label>();
    label->SetText(std::move(text));
    label->fontSize = size;
    label->alignment = align;
    return label;
}

}  // namespace scenes
