/*
 * Builds UI objects in code, giving each a UiRect that UiFrame later lays out against its parent.
 */
#include "engine/ui/UiBuild.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

namespace engine {

GameObject* MakeCanvas(Engine& e) {
    GameObject* canvas = e.CreateObject("Canvas");
    canvas->SetLayer(UI_LAYER);
    canvas->Add<Canvas>();
    canvas->Add<UiRect>()->Stretch();
    return canvas;
}

GameObject* UiObject(Engine& e, const char* name, Transform& parent, Vec2 anchor, Vec2 pivot,
                     Vec2 position, Vec2 size) {
    GameObject* go = e.CreateObject(name, &parent);
    auto* rect = go->Add<UiRect>();
    // Equal anchors make the anchor box empty, so sizeDelta below is the whole size and position
    // is measured from that single point of the parent.
    rect->SetAnchors(anchor, anchor);
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return go;
}

GameObject* FillingUiObject(Engine& e, const char* name, Transform& parent) {
    GameObject* go = e.CreateObject(name, &parent);
    go->Add<UiRect>()->Stretch();
    return go;
}

Label* AddText(GameObject& go, std::string text, float size, TextAlign align) {
    auto* label = go.Add<Label>();
    // Goes through SetText so that version moves on for non-empty text; a direct write would not
    // bump it.
    label->SetText(std::move(text));
    label->fontSize = size;
    label->alignment = align;
    return label;
}

}  // namespace engine
