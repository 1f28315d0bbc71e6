/// Fades and locks a whole UI subtree: its alpha multiplies into everything below, and it can
/// make the subtree non-interactable or let the pointer pass through it.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// The product of the alphas of the enabled groups on `object` and above it.
float EffectiveAlpha(const GameObject& object);
/// False when an enabled group on `object` or above it is not interactable.
bool GroupsAllowInteraction(const GameObject& object);
/// False when an enabled group on `object` or above it lets raycasts through.
bool GroupsBlockRaycasts(const GameObject& object);

}  // namespace engine
