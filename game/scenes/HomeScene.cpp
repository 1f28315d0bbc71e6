#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuild.h"
#include "game/Parkour/HighScoreManager.h"
#include "game/Parkour/ShopManager.h"
#include "game/scenes/Scenes.h"

namespace scenes {

// The home screen until its menu exists: best score, stones and a way back into a run.
void BuildHome(engine::Engine& e) {
    engine::GameObject* camera = e.CreateObject("Main Camera");
    camera->SetTag(engine::Camera::MAIN_TAG);
    camera->Add<engine::Camera>()->background = {0.3f, 0.55f, 0.85f, 1};

    engine::Transform& canvas = MakeCanvas(e)->transform;
    const engine::Vec2 centre{0.5f, 0.5f};
    AddText(*UiObject(e, "Title", canvas, {0.5f, 0.75f}, centre, {0, 0}, {500, 120}), "跑酷", 96);
    AddText(*UiObject(e, "HighScore", canvas, {0.5f, 0.6f}, centre, {0, 0}, {500, 60}),
            "最高分: " + std::to_string(HighScoreManager::Get()) + "米", 40);
    AddText(*UiObject(e, "Stones", canvas, {0.5f, 0.54f}, centre, {0, 0}, {500, 60}),
            "石头: " + std::to_string(ShopManager::StoneCount()), 40)
        ->color = {1, 0.9f, 0.35f, 1};

    engine::GameObject* start =
        UiObject(e, "StartButton", canvas, {0.5f, 0.35f}, centre, {0, 0}, {280, 100});
    auto* image = start->Add<engine::Image>();
    image->color = {1, 0.6f, 0.1f, 1};
    image->shape = engine::Image::Shape::Rounded;
    start->Add<engine::Button>()->onClick.AddSceneListener([&e] { e.LoadScene(RUN); });
    AddText(*FillingUiObject(e, "Text", start->transform), "开始", 48);
}

}  // namespace scenes
