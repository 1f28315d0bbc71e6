/// The real home scene loaded headless, with short ways to reach its parts.
#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "game/Interaction/CharacterSwitcher.h"
#include "game/Interaction/InteractionController.h"
#include "game/scenes/BuildIndex.h"
#include "support/SceneTestContext.h"

class HomeTest : public testsupport::SceneTestContext {
protected:
    /// Builds the home scene and runs its first frame.
    void LoadHome() {
        LoadRealScene(scenes::HOME);
        Step();
    }
    InteractionController& Menu() { return *InteractionController::Instance; }
    CharacterSwitcher& Carousel() { return *CharacterSwitcher::Instance; }
    float CameraY() { return engine::Camera::Main(E())->Xform().Position().y; }
    /// Shows the menu and lets the camera and the drop-in finish.
    void ShowMenu() {
        Menu().ShowUI();
        Simulate(0.7);
    }
    std::string TextOf(const engine::Ref<engine::Label>& label) { return label->Text(); }

    static constexpr const char* MENU = "Canvas/MenuPanel/VLayout/";
};
