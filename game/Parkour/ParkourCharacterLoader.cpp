#include "game/Parkour/ParkourCharacterLoader.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/PlayerInput.h"
#include "engine/prefs/Prefs.h"
#include "game/Parkour/IntroDirector.h"
#include "game/Parkour/PlayerController.h"

namespace {

constexpr const char* KEY_SELECTED_CHARACTER = "SelectedCharacter";
constexpr const char* DEFAULT_MODEL = "Lumeko";
constexpr const char* ACTIONS = "PlayerIA";

engine::GameObject* DirectChild(engine::GameObject& parent, const std::string& name) {
    for (engine::Transform* child : parent.transform.Children()) {
        if (child->Owner().Name() == name && !child->Owner().IsDestroying()) return &child->Owner();
    }
    return nullptr;
}

}  // namespace

void ParkourCharacterLoader::OnFirstFrame() {
    const int index = engine::Prefs::GetInt(KEY_SELECTED_CHARACTER, 0);
    // A stored row the roster no longer has (or never had) keeps the scene's own model rather
    // than reading past the list.
    const engine::GameObject* prefab =
        index >= 0 && index < static_cast<int>(characterPrefabs.size())
            ? characterPrefabs[static_cast<size_t>(index)].Get()
            : nullptr;
    if (!prefab) {
        engine::Log::Warning("ParkourCharacterLoader: 索引 " + std::to_string(index) +
                             " 的预制体无效，使用默认");
        return;
    }
    engine::Engine& e = GetEngine();
    engine::GameObject* runner = e.FindWithTag("Player");
    if (!runner) {
        engine::Log::Error("Player not found");
        return;
    }

    engine::GameObject* old = DirectChild(*runner, DEFAULT_MODEL);
    if (!old) old = DirectChild(*runner, prefab->Name());
    if (old) e.Destroy(old);

    engine::GameObject* model = e.Instantiate(*prefab, &runner->transform);
    model->SetName(prefab->Name());
    model->transform.SetLocalPosition({0, 0, 0});
    model->transform.SetLocalRotation(engine::Quat::Identity());

    engine::Animator* animator = model->GetInChildren<engine::Animator>();
    if (!animator) animator = model->Get<engine::Animator>();
    if (auto* pc = runner->Get<PlayerController>()) pc->anim = animator;
    if (auto* intro = Get<IntroDirector>(); intro && animator) {
        // Only a field never set: a destroyed animator there is the intro's to replace.
        if (intro->playerAnimator.IsEmpty()) intro->playerAnimator = animator;
    }

    auto* input = runner->Get<engine::PlayerInput>();
    if (!input) input = runner->Add<engine::PlayerInput>();
    // Our input component only ever sends its actions as messages, so there is no mode to set.
    if (!input->actions) {
        if (auto actions = e.assets.Get<engine::InputActionAsset>(ACTIONS))
            input->actions = actions;
    }
    engine::Log::Info("ParkourCharacterLoader: 加载 " + prefab->Name() +
                      " (index=" + std::to_string(index) + ")");
}
