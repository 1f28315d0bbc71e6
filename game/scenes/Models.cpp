/*
 * Builds low-poly characters from primitives and the controllers that pose them. The link between
 * the two halves is by name: tracks address "ArmL", "ArmR", "LegL" and "LegR", which
 * BuildCharacterParts creates as pivots, while an empty path addresses the root. Wave, Hold and
 * Ease produce the curves for those tracks, and transitions then tie the states together by
 * trigger. Renaming a limb or a state therefore means changing its tracks, its transitions and the
 * code that fires the triggers together.
 */
#include "game/scenes/Models.h"

#include <cmath>
#include <numbers>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "game/scenes/Look.h"

using engine::Curve;
using engine::CurveKey;
using engine::PoseTrack;
using engine::PrimitiveShape;
using engine::Vec3;

namespace scenes {

namespace {

// A sine of `amplitude` over `period` seconds as Hermite keys with the sine's own slopes.
Curve Wave(float amplitude, float period, float phase = 0, float offset = 0) {
    // Time and phase become an angle in radians, and the slope is the derivative of the sine per
    // second. Wave(45, 0.5f) has its third key at t = 0.125, where the angle is a quarter turn, so
    // the value is 45 and the slope 0. The period is a divisor and must not be 0.
    constexpr float TAU = 2 * std::numbers::pi_v<float>;
    std::vector<CurveKey> keys;
    // Both ends are included, giving nine keys: the last repeats the first one's value and slope,
    // so a looping state closes without a jump.
    for (int i = 0; i <= 8; ++i) {
        float t = period * static_cast<float>(i) / 8;
        float a = TAU * t / period + phase;
        float slope = amplitude * TAU / period * std::cos(a);
        keys.push_back({t, offset + amplitude * std::sin(a), slope, slope});
    }
    return Curve(std::move(keys));
}

// A single flat key that pins an axis to one value. Hold(0) is not the same as an empty curve: it
// writes 0, while {} leaves the axis to whoever else moves it.
Curve Hold(float value) {
    return Curve({{0, value, 0, 0}});
}

// EaseInOut takes time and value in pairs, so the order here differs from this function's own
// parameters.
Curve Ease(float from, float to, float seconds) {
    return Curve::EaseInOut(0, from, seconds, to);
}

}  // namespace

CharacterColors LumekoColors() {
    // The values are positional and follow the field order of CharacterColors: skin, hair, shirt,
    // trousers, shoes. Reordering the struct would recolour the model without a compile error.
    return {{1.0f, 0.84f, 0.72f, 1},
            {0.25f, 0.16f, 0.12f, 1},
            {0.20f, 0.55f, 0.95f, 1},
            {0.18f, 0.22f, 0.35f, 1},
            {0.95f, 0.95f, 0.95f, 1}};
}

std::shared_ptr<engine::AnimatorController> RunnerController(const char* defaultState) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "RunnerController";
    const auto euler = PoseTrack::Property::LocalEuler;
    const auto position = PoseTrack::Property::LocalPosition;

    auto& run = c->AddState("Run", 0.5f, true);
    // ArmL and LegR start at phase 0, ArmR and LegL half a turn later, so opposite limbs swing
    // together. At 0.125 s ArmL is at 45 and LegR at 40, while ArmR is at -45 and LegL at -40.
    run.AddTrack("ArmL", euler, Wave(45, 0.5f));
    run.AddTrack("ArmR", euler, Wave(45, 0.5f, std::numbers::pi_v<float>));
    run.AddTrack("LegL", euler, Wave(40, 0.5f, std::numbers::pi_v<float>));
    run.AddTrack("LegR", euler, Wave(40, 0.5f));
    // The body bobs twice per 0.5 s stride, once for each step. The offset equals the amplitude,
    // so the height runs from 0 to 0.12 and never drops below the root's zero.
    run.AddTrack("", position, Hold(0), Wave(0.06f, 0.25f, 0, 0.06f), Hold(0));
    run.AddTrack("", euler, Hold(8), Hold(0), Hold(0));

    auto& idle = c->AddState("Idle", 2, true);
    idle.AddTrack("ArmL", euler, Hold(0), Hold(0), Hold(-6));
    idle.AddTrack("ArmR", euler, Hold(0), Hold(0), Hold(6));
    idle.AddTrack("LegL", euler, Hold(0));
    idle.AddTrack("LegR", euler, Hold(0));
    idle.AddTrack("", position, Hold(0), Wave(0.03f, 2), Hold(0));
    idle.AddTrack("", euler, Hold(0), Hold(0), Hold(0));

    auto& jump = c->AddState("Jump", 0.8f, false);
    // The limbs reach their airborne pose in the first 0.2 s of the 0.8 s state.
    jump.AddTrack("ArmL", euler, Ease(0, -150, 0.2f), Hold(0), Hold(-20));
    jump.AddTrack("ArmR", euler, Ease(0, -150, 0.2f), Hold(0), Hold(20));
    jump.AddTrack("LegL", euler, Ease(0, -60, 0.2f));
    jump.AddTrack("LegR", euler, Ease(0, 20, 0.2f));
    jump.AddTrack("", position, Hold(0), Hold(0), Hold(0));
    jump.AddTrack("", euler, Hold(0), Hold(0), Hold(0));

    auto& slide = c->AddState("Slide", 0.6f, false);
    // The lean back and the 0.25 lift share the same 0.1 s, so the body rises as it tips over.
    slide.AddTrack("", euler, Ease(0, -65, 0.1f), Hold(0), Hold(0));
    slide.AddTrack("", position, Hold(0), Ease(0, 0.25f, 0.1f), Hold(0));
    slide.AddTrack("LegL", euler, Hold(-80));
    slide.AddTrack("LegR", euler, Hold(-70));
    slide.AddTrack("ArmL", euler, Hold(30));
    slide.AddTrack("ArmR", euler, Hold(30));

    auto& kick = c->AddState("Kick", 0.4f, false);
    // The leg snaps up to -100 in 0.15 s and takes the remaining 0.25 s to return. The last key
    // sits at the state's length of 0.4, so a change to one needs the other.
    kick.AddTrack("LegR", euler, Curve({{0, 0, 0, 0}, {0.15f, -100, 0, 0}, {0.4f, 0, 0, 0}}));
    kick.AddTrack("ArmL", euler, Hold(-40));
    kick.AddTrack("ArmR", euler, Hold(40));

    auto& death = c->AddState("Death", 0.8f, false);
    death.AddTrack("", euler, Ease(0, -85, 0.6f), Hold(0), Hold(0));
    death.AddTrack("", position, Hold(0), Ease(0, 0.3f, 0.6f), Hold(0));
    death.AddTrack("ArmL", euler, Hold(-170));
    death.AddTrack("ArmR", euler, Hold(-170));

    // Must match one of the six state names added above. Starting in "Idle" leaves the runner
    // standing until "StartRun" fires.
    c->defaultState = defaultState;
    c->AddTransition("Idle", "Run", "StartRun", 0.2f);
    c->AddTransition("*", "Death", "Death", 0.1f);
    c->AddTransition("*", "Jump", "Jump", 0.05f);
    c->AddTransition("*", "Slide", "Slide", 0.05f);
    c->AddTransition("*", "Kick", "Kick", 0.05f);
    c->AddTransition("Jump", "Run", "Land", 0.1f);
    // An empty trigger is the way back when no trigger arrives: a jump goes to "Run" by "Land" or,
    // failing that, by this one. Death gets no such transition, so it does not return to "Run" by
    // itself.
    c->AddTransition("Jump", "Run", "", 0.15f);
    c->AddTransition("Slide", "Run", "", 0.1f);
    c->AddTransition("Kick", "Run", "", 0.1f);
    return c;
}

std::shared_ptr<engine::AnimatorController> HomeCharacterController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "HomeCharacterController";
    const auto euler = PoseTrack::Property::LocalEuler;
    const auto position = PoseTrack::Property::LocalPosition;

    // The bob's phase of minus a quarter turn starts the sine at its lowest point: height 0 at 0
    // s, 0.03 at 1 s and 0 again at 2 s.
    auto& idle = c->AddState("Idle", 2, true);
    idle.AddTrack("ArmL", euler, Hold(0), Hold(0), Hold(-6));
    idle.AddTrack("ArmR", euler, Hold(0), Hold(0), Hold(6));
    // Root tracks leave the axes the carousel moves and turns (x, z and the heading) alone.
    // The bob rises from the standing pose and comes back to it, so the feet never sink into
    // what the model stands on.
    idle.AddTrack("", position, {}, Wave(0.015f, 2, -std::numbers::pi_v<float> / 2, 0.015f), {});
    idle.AddTrack("", euler, Hold(0), {}, Hold(0));

    auto& smile = c->AddState("Smile", 1.2f, false);
    // The arms turn about the third axis with opposite signs, so they go up as mirror images.
    smile.AddTrack("ArmL", euler, Hold(0), Hold(0), Ease(0, -150, 0.3f));
    smile.AddTrack("ArmR", euler, Hold(0), Hold(0), Ease(0, 150, 0.3f));
    smile.AddTrack("", position, {}, Wave(0.12f, 0.4f, 0, 0.12f), {});

    auto& kick = c->AddState("Kick", 0.6f, false);
    kick.AddTrack("LegR", euler, Curve({{0, 0, 0, 0}, {0.2f, -110, 0, 0}, {0.6f, 0, 0, 0}}));
    kick.AddTrack("ArmL", euler, Hold(-40));
    kick.AddTrack("ArmR", euler, Hold(40));

    auto& crying = c->AddState("Crying", 1.6f, false);
    crying.AddTrack("", euler, Hold(20), {}, Wave(6, 0.4f));
    crying.AddTrack("ArmL", euler, Hold(-120), Hold(0), Hold(30));
    crying.AddTrack("ArmR", euler, Hold(-120), Hold(0), Hold(-30));

    c->defaultState = "Idle";
    // Each name serves as both the state and its trigger. A new reaction needs a state of the same
    // name above and an entry in this list.
    for (const char* reaction : {"Smile", "Kick", "Crying"}) {
        c->AddTransition("*", reaction, reaction, 0.1f);
        c->AddTransition(reaction, "Idle", "", 0.2f);
    }
    return c;
}

engine::GameObject* BuildCharacter(engine::Engine& e, const char* name, engine::Transform& parent,
                                   const CharacterColors& colors,
                                   std::shared_ptr<engine::AnimatorController> controller) {
    engine::GameObject* root = Pivot(e, name, parent, {0, 0, 0});
    BuildCharacterParts(e, *root, colors, std::move(controller));
    return root;
}

void BuildCharacterParts(engine::Engine& e, engine::GameObject& root, const CharacterColors& colors,
                         std::shared_ptr<engine::AnimatorController> controller) {
    auto mat = [](const char* n, engine::Color c) { return Mat(n, c, false, true); };
    // One material per colour serves several parts: skin covers head and hands, and hair also
    // colours the eyes.
    auto skin = mat("Skin", colors.skin), hair = mat("Hair", colors.hair);
    auto shirt = mat("Shirt", colors.shirt), trousers = mat("Trousers", colors.trousers);
    auto shoes = mat("Shoes", colors.shoes);

    engine::Transform& t = root.transform;
    Part(e, PrimitiveShape::Capsule, "Body", t, {0, 1.0f, 0}, {0.55f, 0.33f, 0.38f}, shirt);
    Part(e, PrimitiveShape::Sphere, "Head", t, {0, 1.58f, 0}, {0.46f, 0.46f, 0.46f}, skin);
    Part(e, PrimitiveShape::Sphere, "Hair", t, {0, 1.68f, -0.04f}, {0.5f, 0.32f, 0.5f}, hair);
    // The back of the head is what the run's camera sees.
    Part(e, PrimitiveShape::Sphere, "HairBack", t, {0, 1.6f, -0.07f}, {0.47f, 0.4f, 0.38f}, hair);
    Part(e, PrimitiveShape::Sphere, "EyeL", t, {-0.09f, 1.6f, 0.21f}, {0.07f, 0.09f, 0.04f}, hair);
    Part(e, PrimitiveShape::Sphere, "EyeR", t, {0.09f, 1.6f, 0.21f}, {0.07f, 0.09f, 0.04f}, hair);
    for (const char* side : {"L", "R"}) {
        // Left is negative x: the arm pivots stand at -0.34 and 0.34, the legs at -0.13 and 0.13.
        const float s = side[0] == 'L' ? -1.0f : 1.0f;
        // The pivot sits at the shoulder and the parts hang below it, so turning the pivot swings
        // the whole arm. The leg works the same way from the hip at 0.7, which puts the shoe's
        // centre at 0.06 above the root.
        engine::GameObject* arm = Pivot(e, std::string("Arm") + side, t, {0.34f * s, 1.28f, 0});
        Part(e, PrimitiveShape::Capsule, "Sleeve", arm->transform, {0, -0.28f, 0},
             {0.14f, 0.28f, 0.14f}, shirt);
        Part(e, PrimitiveShape::Sphere, "Hand", arm->transform, {0, -0.58f, 0},
             {0.13f, 0.13f, 0.13f}, skin);
        engine::GameObject* leg = Pivot(e, std::string("Leg") + side, t, {0.13f * s, 0.7f, 0});
        Part(e, PrimitiveShape::Capsule, "Thigh", leg->transform, {0, -0.32f, 0},
             {0.18f, 0.3f, 0.18f}, trousers);
        Part(e, PrimitiveShape::Cube, "Shoe", leg->transform, {0, -0.64f, 0.05f},
             {0.17f, 0.1f, 0.3f}, shoes);
    }
    // Added after the limbs, so the objects the tracks name already exist under the root.
    root.Add<engine::Animator>(std::move(controller));
}

}  // namespace scenes
