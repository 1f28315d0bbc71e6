/// The run's lives system (no spare lives unless scene data gives some) and its smoke puff.
#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class ItemSystem;

namespace scenes {

/// The template "Smoke": a grey burst of particles on its root, made once per engine.
engine::GameObject* SmokeTemplate(engine::Engine& e);
/// "ItemSystem" with its defaults and the smoke template.
ItemSystem* BuildItemSystem(engine::Engine& e);

}  // namespace scenes
