/*
 * Answers from live state: the template's current name, and ownership asked of ShopManager on each
 * call.
 */
#include "game/Interaction/CharacterEntry.h"

#include "engine/core/GameObject.h"

std::string CharacterEntry::PrefabName() const {
    const engine::GameObject* go = prefab.Get();
    return go ? go->Name() : std::string();
}

bool CharacterEntry::IsOwned() const {
    return ShopManager::IsSkinOwned(requiredSkin);
}
