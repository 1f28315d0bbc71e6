#include "HighScoreManager.h"
#include "ShopManager.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

engine::GameObject* UiObject(engine::Engine& e, const char* name, engine::Transform& parent,
                             engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject* go = e.CreateObject(name, &parent);
    auto* rect = go->Add<engine::UiRect>();
    rect->SetAnchors(anchor, anchor);
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return go;
}

engine::Label* Text(engine::GameObject& go, std::string text, float size) {
    auto* label = go.Add<engine::Label>();
    label->SetText(std::move(text));
    label->fontSize = size;
    return label;
}

}  // namespace

// The home screen until its menu exists: best score, stones and a way back into a run.
void BuildHome(engine::Engine& e) {
    engine::GameObject* camera = e.CreateObject("Main Camera");
    camera->SetTag(engine::Camera::MAIN_TAG);
    camera->Add<engine::Camera>()->background = {0.3f, 0.55f, 0.85f, 1};

    engine::GameObject* canvas = e.CreateObject("Canvas");
    canvas->SetLayer(5);
    canvas->Add<engine::Canvas>();
    canvas->Add<engine::UiRect>()->Stretch();
    Text(*UiObject(e, "Title", canvas->transform, {0.5f, 0.75f}, {0, 0}, {500, 120}), "跑酷", 96);
    Text(*UiObject(e, "HighScore", canvas->transform, {0.5f, 0.6f}, {0, 0}, {500, 60}),
         "最高分: " + std::to_string(HighScoreManager::Get()) + "米", 40);
    Text(*UiObject(e, "Stones", canvas->transform, {0.5f, 0.54f}, {0, 0}, {500, 60}),
         "石头: " + std::to_string(ShopManager::StoneCount()), 40)
        ->color = {1, 0.9f, 0.35f, 1};

    engine::GameObject* start =
        UiObject(e, "StartButton", canvas->transform, {0.5f, 0.35f}, {0, 0}, {280, 100});
    auto* image = start->Add<engine::Image>();
    image->color = {1, 0.6f, 0.1f, 1};
    image->shape = engine::Image::Shape::Rounded;
    start->Add<engine::Button>()->onClick.AddSceneListener([&e] { e.LoadScene(RUN); });
    engine::GameObject* label = e.CreateObject("Text", &start->transform);
    label->Add<engine::UiRect>()->Stretch();
    Text(*label, "开始", 48);
}

}  // namespace scenes
