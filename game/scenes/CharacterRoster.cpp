/*
 * Builds the playable characters from primitives and keeps one template list per use in the
 * engine's asset store. ROWS pairs each name with its build function, and both public functions
 * walk it in order, so an index means the same character in the names and in the templates. A
 * request first looks for the kept list; if there is none, each row's builder fills a fresh
 * template with parts, an animator and tagged colliders before the list is stored.
 */
#include "game/scenes/CharacterRoster.h"

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/scenes/Look.h"
#include "game/scenes/Models.h"

using engine::GameObject;
using engine::PrimitiveShape;

namespace scenes {

namespace {

/// The list kept in the asset store, so each engine builds its templates once per use.
struct Roster : engine::Resource {
    std::vector<GameObject*> templates;
};

// Finds a part by the name it was built with, so renaming "Head" or "Body" in a builder loses the
// tag and the collider without any error: a part that isn't found is skipped.
void TagPart(GameObject& model, const char* part, const char* tag, engine::Vec3 colliderSize) {
    engine::Transform* t = model.transform.Find(part);
    if (!t) return;
    t->Owner().SetTag(tag);
    t->Owner().Add<engine::BoxCollider>()->size = colliderSize;
}

// The controller is the one thing that differs between the two uses of a character; the parts are
// the same. That is why each use needs templates of its own.
std::shared_ptr<engine::AnimatorController> ControllerFor(CharacterUse use) {
    return use == CharacterUse::Run ? RunnerController("Idle") : HomeCharacterController();
}

// A boy in blue with a yellow backpack, which is what the run's camera sees of him.
void BuildLumeko(engine::Engine& e, GameObject& model, CharacterUse use) {
    // The controller goes in with the parts here, while the penguin, which doesn't use the shared
    // body, adds its Animator itself.
    BuildCharacterParts(e, model, LumekoColors(), ControllerFor(use));
    auto pack = Mat("Backpack", {1.0f, 0.78f, 0.15f, 1}, false, true);
    auto strap = Mat("Strap", {0.55f, 0.35f, 0.08f, 1}, false, true);
    engine::Transform& t = model.transform;
    Part(e, PrimitiveShape::Cube, "Backpack", t, {0, 1.08f, -0.24f}, {0.4f, 0.42f, 0.16f}, pack);
    Part(e, PrimitiveShape::Cube, "Flap", t, {0, 1.22f, -0.33f}, {0.36f, 0.12f, 0.04f}, strap);
    TagPart(model, "Head", "Head", {1, 1, 1});
    TagPart(model, "Body", "Body", {1, 2, 1});
}

// A penguin: round black body, white belly, orange beak and feet, flippers for arms.
void BuildOlvanet(engine::Engine& e, GameObject& model, CharacterUse use) {
    auto mat = [](const char* n, engine::Color c) { return Mat(n, c, false, true); };
    auto black = mat("Feathers", {0.10f, 0.12f, 0.18f, 1});
    auto white = mat("Belly", {0.96f, 0.96f, 0.94f, 1});
    auto orange = mat("Beak", {1.0f, 0.55f, 0.10f, 1});

    engine::Transform& t = model.transform;
    Part(e, PrimitiveShape::Sphere, "Body", t, {0, 0.8f, 0}, {0.8f, 1.1f, 0.75f}, black);
    // Narrower than the body and set 0.12 forward, so the white shows at the front while the body
    // hides the rest. The face does the same on the head.
    Part(e, PrimitiveShape::Sphere, "Belly", t, {0, 0.75f, 0.12f}, {0.62f, 0.9f, 0.56f}, white);
    Part(e, PrimitiveShape::Sphere, "Head", t, {0, 1.55f, 0}, {0.55f, 0.5f, 0.52f}, black);
    Part(e, PrimitiveShape::Sphere, "Face", t, {0, 1.53f, 0.1f}, {0.42f, 0.36f, 0.36f}, white);
    Part(e, PrimitiveShape::Sphere, "Beak", t, {0, 1.5f, 0.3f}, {0.14f, 0.08f, 0.2f}, orange);
    Part(e, PrimitiveShape::Sphere, "EyeL", t, {-0.1f, 1.6f, 0.26f}, {0.06f, 0.08f, 0.04f}, black);
    Part(e, PrimitiveShape::Sphere, "EyeR", t, {0.1f, 1.6f, 0.26f}, {0.06f, 0.08f, 0.04f}, black);
    // A red scarf and a short tail, so the penguin reads as himself from behind too.
    auto red = mat("Scarf", {0.9f, 0.15f, 0.2f, 1});
    Part(e, PrimitiveShape::Sphere, "Scarf", t, {0, 1.3f, 0}, {0.6f, 0.14f, 0.58f}, red);
    Part(e, PrimitiveShape::Cube, "ScarfEnd", t, {0.14f, 1.12f, -0.3f}, {0.12f, 0.3f, 0.05f}, red,
         {0, 0, -10});
    Part(e, PrimitiveShape::Sphere, "Tail", t, {0, 0.32f, -0.34f}, {0.3f, 0.12f, 0.22f}, black,
         {-30, 0, 0});
    for (const char* side : {"L", "R"}) {
        // Mirrors the limbs across x = 0: "L" gives -1 and puts the arm at x -0.4, "R" gives 1 and
        // puts it at 0.4.
        const float s = side[0] == 'L' ? -1.0f : 1.0f;
        // The limbs hang below empty pivots, so turning a pivot swings the limb from its shoulder
        // or hip and not about its own middle.
        GameObject* arm = Pivot(e, std::string("Arm") + side, t, {0.4f * s, 1.15f, 0});
        Part(e, PrimitiveShape::Sphere, "Flipper", arm->transform, {0.04f * s, -0.3f, 0},
             {0.12f, 0.55f, 0.25f}, black);
        GameObject* leg = Pivot(e, std::string("Leg") + side, t, {0.16f * s, 0.3f, 0});
        Part(e, PrimitiveShape::Capsule, "Shin", leg->transform, {0, -0.1f, 0},
             {0.12f, 0.12f, 0.12f}, black);
        Part(e, PrimitiveShape::Cube, "Foot", leg->transform, {0, -0.26f, 0.12f},
             {0.2f, 0.08f, 0.34f}, orange);
    }
    model.Add<engine::Animator>(ControllerFor(use));
    TagPart(model, "Head", "Head", {1, 1, 1});
    TagPart(model, "Body", "Body", {1, 1, 1});
}

using Builder = void (*)(engine::Engine&, GameObject&, CharacterUse);
// A new character needs one row here. Append it: a row put between the two present ones would turn
// a stored index 1 into a different character.
struct Row {
    const char* name;
    Builder build;
};
// The one list: its order is the stored index's meaning.
const Row ROWS[] = {
    {"Lumeko", BuildLumeko},
    {"Olvanet", BuildOlvanet},
};

}  // namespace

const std::vector<const char*>& RosterNames() {
    // Filled once, on the first call, and shared by later ones. The pointers come from the string
    // literals in ROWS, so they stay valid for the whole run of the program.
    static const std::vector<const char*> names = [] {
        std::vector<const char*> out;
        for (const Row& row : ROWS) out.push_back(row.name);
        return out;
    }();
    return names;
}

const std::vector<GameObject*>& CharacterTemplates(engine::Engine& e, CharacterUse use) {
    // Separate keys let both lists live in one asset store without the home models being returned
    // for a run, or the other way round.
    const std::string key = use == CharacterUse::Run ? "RunRoster" : "HomeRoster";
    if (auto kept = e.assets.Get<Roster>(key)) return kept->templates;
    auto roster = std::make_shared<Roster>();
    for (const Row& row : ROWS) {
        // The template root is the character itself, so a copy is named "<name> (Copy)".
        GameObject* model = e.assets.CreateTemplate(row.name);
        row.build(e, *model, use);
        roster->templates.push_back(model);
    }
    e.assets.Add(key, roster);
    // The result refers to the list inside the kept Roster and is not a copy, so it is valid for
    // as long as that Roster exists.
    return e.assets.Get<Roster>(key)->templates;
}

}  // namespace scenes
