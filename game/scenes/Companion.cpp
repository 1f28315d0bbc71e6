/*
 * Assembles the companion in two levels: an outer object that carries the FenraController and a
 * "Model" child that carries the visible parts and the animator. The runner must exist first,
 * because its position places her and its transform becomes her target. The link is then made in
 * the other direction too, through the runner's PlayerController.
 */
#include "game/scenes/Companion.h"

#include "engine/core/Engine.h"
#include "game/Parkour/FenraController.h"
#include "game/Parkour/PlayerController.h"
#include "game/scenes/Look.h"
#include "game/scenes/Models.h"

using engine::PrimitiveShape;

namespace scenes {

namespace {

// A girl in coral with a long ponytail and a flared skirt: a shape apart from every runner.
void BuildOrselaModel(engine::Engine& e, engine::GameObject& root) {
    const CharacterColors colors{{0.98f, 0.80f, 0.68f, 1},
                                 {0.62f, 0.16f, 0.10f, 1},
                                 {0.96f, 0.42f, 0.42f, 1},
                                 {0.42f, 0.28f, 0.62f, 1},
                                 {0.98f, 0.92f, 0.30f, 1}};
    BuildCharacterParts(e, root, colors, RunnerController("Idle"));
    auto hair = Mat("Hair", colors.hair, false, true);
    auto skirt = Mat("Skirt", {0.98f, 0.96f, 0.96f, 1}, false, true);
    engine::Transform& t = root.transform;
    Part(e, PrimitiveShape::Sphere, "Bun", t, {0, 1.78f, -0.2f}, {0.2f, 0.2f, 0.2f}, hair);
    Part(e, PrimitiveShape::Capsule, "Ponytail", t, {0, 1.45f, -0.3f}, {0.14f, 0.3f, 0.14f}, hair,
         {20, 0, 0});
    Part(e, PrimitiveShape::Sphere, "Skirt", t, {0, 0.78f, 0}, {0.62f, 0.3f, 0.52f}, skirt);
    // Scales the model child as a whole after its parts are in place; the outer object that
    // follows the runner keeps its own scale.
    root.transform.SetLocalScale({0.92f, 0.92f, 0.92f});
}

}  // namespace

FenraController* BuildCompanion(engine::Engine& e, engine::GameObject& runner) {
    // One constant sets both the start offset and the follow distance, so the two can't drift
    // apart. With the runner at z 0 she starts at z -8.
    constexpr float BEHIND = 8;
    engine::GameObject* orsela = e.CreateObject("Orsela");
    orsela->transform.SetPosition(runner.transform.Position() - engine::Vec3{0, 0, BEHIND});
    engine::GameObject* model = Pivot(e, "Model", orsela->transform, {0, 0, 0});
    BuildOrselaModel(e, *model);
    auto* companion = orsela->Add<FenraController>();
    companion->playerTransform = &runner.transform;
    companion->followDistance = BEHIND;
    // A runner without a PlayerController is accepted: she still gets her target, but nothing is
    // linked back.
    if (auto* pc = runner.Get<PlayerController>()) pc->fenra = companion;
    return companion;
}

}  // namespace scenes
