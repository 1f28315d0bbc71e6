/// One row of the home carousel's roster: a character template and the skin that unlocks it.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "game/Parkour/ShopManager.h"

namespace engine {
class GameObject;
}

struct CharacterEntry {
    // 显示名称（调试用）
    std::string displayName;
    // 角色预制体
    engine::Ref<engine::GameObject> prefab;
    // 解锁所需皮肤（Lumeko 默认拥有）
    ShopManager::Skin requiredSkin = ShopManager::Skin::Lumeko;

    /// The template's name; empty without a template.
    std::string PrefabName() const;
    bool IsOwned() const;
};
