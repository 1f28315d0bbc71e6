/// Models built from primitives, with their procedural animation controllers.
#pragma once

#include <memory>

#include "engine/math/Vec.h"

namespace engine {
class AnimatorController;
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace scenes {

struct CharacterColors {
    engine::Color skin, hair, shirt, trousers, shoes;
};

/// The runner's controller: "Idle", "Run", "Jump", "Slide", "Kick", "Death" and the triggers
/// "StartRun", "Jump", "Slide", "Land", "Grounded", "Kick", "Death"; it starts in
/// `defaultState`.
std::shared_ptr<engine::AnimatorController> RunnerController(const char* defaultState = "Run");
/// A home character's controller: "Idle" by default, and "Smile", "Kick", "Crying" from their
/// triggers, each going back to "Idle".
std::shared_ptr<engine::AnimatorController> HomeCharacterController();
/// A character named `name` under `parent`: body, head, hair and pivoted limbs ("ArmL",
/// "ArmR", "LegL", "LegR") with an Animator driving them. Its materials are transparent so a
/// blink can fade them.
engine::GameObject* BuildCharacter(engine::Engine& e, const char* name, engine::Transform& parent,
                                   const CharacterColors& colors,
                                   std::shared_ptr<engine::AnimatorController> controller);
/// The same model built under an existing `root` (a template root, say).
void BuildCharacterParts(engine::Engine& e, engine::GameObject& root, const CharacterColors& colors,
                         std::shared_ptr<engine::AnimatorController> controller);
CharacterColors LumekoColors();

}  // namespace scenes
