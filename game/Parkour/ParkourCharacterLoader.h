/// Swaps the runner's default model for the character chosen at home (the stored
/// "SelectedCharacter" row) once, at the run's first frame, and wires the copy's animator and
/// the runner's input.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class ParkourCharacterLoader : public engine::Component {
public:
    /// 按 CharacterEntry 索引对应：0=Lumeko, 1=Olvanet …
    std::vector<engine::Ref<engine::GameObject>> characterPrefabs;

protected:
    void OnFirstFrame() override;
};
