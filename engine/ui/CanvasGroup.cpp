#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {

/// Calls `fn` with every enabled group from `object` up to the root; stops when it says false.
template <class Fn>
void ForEachGroupAbove(const GameObject& object, Fn fn) {
    for (const Transform* t = &object.transform; t; t = t->Parent()) {
        for (CanvasGroup* group : t->Owner().GetAll<CanvasGroup>()) {
            if (group->Enabled() && !fn(*group)) return;
        }
    }
}

}  // namespace

float EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    ForEachGroupAbove(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool GroupsAllowInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool GroupsBlockRaycasts(const GameObject& object) {
    bool blocks = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

}  // namespace engine
