/*
 * Carries out a swap as a routine spread over several frames, and fits a shown model with the
 * components it needs. DoSwap sends the old model off to one side, brings the new one in from the
 * other before the first has finished, and only at the end destroys the old model and records the
 * new row. EnsureComponents also serves the model that Restore puts up at start-up, where there is
 * no earlier model to borrow sounds from.
 */
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "game/Interaction/CharacterSwitcher.h"
#include "game/Interaction/MouseClickAtInterface.h"

using engine::GameObject;
using engine::Tweens;
using engine::Vec3;

namespace {

std::shared_ptr<engine::AudioClip> OrDefault(const std::shared_ptr<engine::AudioClip>& clip,
                                             const std::shared_ptr<engine::AudioClip>& fallback) {
    return clip ? clip : fallback;
}

/// Slides and turns `model` to world x `x` and world Euler angles `euler`.
void SlideAndTurn(GameObject& model, float x, Vec3 euler, float duration, engine::Ease ease) {
    Tweens::Rotate(model.transform, euler, duration).SetEase(ease);
    engine::Ref<GameObject> target = &model;
    Tweens::Float(
        model.Token(), [target] { return target->transform.Position().x; },
        [target](float value) {
            // The position is read afresh at each step and only x replaced, so changes made to y
            // or z meanwhile are kept.
            Vec3 p = target->transform.Position();
            p.x = value;
            target->transform.SetPosition(p);
        },
        x, duration)
        .SetEase(ease);
}

}  // namespace

// With the default 0.55 s, the new model is made after about 0.19 s and starts sliding a frame
// later, and the old one is removed roughly 0.74 s after the start. `toIndex` must not be
// negative, as only the upper bound is tested here.
engine::Routine CharacterSwitcher::DoSwap(int toIndex) {
    // Both exits have to clear this, since OnFrame and the swap methods do nothing while it is
    // set.
    isSwapping = true;
    const engine::Ref<GameObject> old = currentInstance;
    const Vec3 e = centerRotation.EulerAngles();
    if (GameObject* outgoing = old.Get()) {
        // With the centre at x 0 and facing 180 degrees, the defaults send the old model to x 5
        // and 90 degrees. The new one starts at x -5 and 270 degrees and ends at the centre.
        SlideAndTurn(*outgoing, centerPosition.x + offScreenDistance, {0, e.y - rotateAngle, 0},
                     swapDuration, outEase);
    }
    co_await engine::WaitSeconds(swapDuration * 0.35);

    if (toIndex >= static_cast<int>(characters.size()) ||
        !characters[static_cast<size_t>(toIndex)].prefab) {
        engine::Log::Error("CharacterSwitcher: 索引 " + std::to_string(toIndex) + " 的预制体为空");
        isSwapping = false;
        co_return;
    }
    GameObject* created =
        Spawn(toIndex, {centerPosition.x - offScreenDistance, centerPosition.y, centerPosition.z},
              centerRotation);
    // Done while the old model still exists, because its clips are the last choice for the new
    // one.
    EnsureComponents(*created, old ? old->Get<MouseClickAtInterface>() : nullptr);
    created->transform.SetEuler({e.x, e.y + rotateAngle, e.z});
    // The plain pointer must not be used after a wait, as the model may be destroyed in between.
    // The reference can be tested.
    const engine::Ref<GameObject> incoming = created;

    co_await engine::NextFrame();
    if (incoming) SlideAndTurn(*incoming, centerPosition.x, e, swapDuration, inEase);
    co_await engine::WaitSeconds(swapDuration);

    if (old) GetEngine().Destroy(old.Get());
    currentInstance = incoming;
    // The index changes only once the animation is over, so a run started in the middle of a swap
    // still gets the former row from CurrentIndex.
    currentIndex = toIndex;
    isSwapping = false;
    engine::Prefs::SetInt(PREFS_KEY, currentIndex);
    engine::Prefs::Save();
    engine::Log::Info("CharacterSwitcher: 切换到 " + (incoming ? incoming->Name() : std::string()) +
                      " (saved index=" + std::to_string(currentIndex) + ")");
}

void CharacterSwitcher::EnsureComponents(GameObject& go, MouseClickAtInterface* prevMcia) {
    // Root motion would move the model against the position and rotation tweens.
    if (auto* animator = go.Get<engine::Animator>()) animator->applyRootMotion = false;

    // Before the tap component: it takes the object's source when it is created.
    auto* source = go.Get<engine::AudioSource>();
    // A new voice keeps its own mute state until the sound button is pressed again.
    if (!source) source = go.Add<engine::AudioSource>();
    source->playOnStart = false;

    auto* taps = go.Get<MouseClickAtInterface>();
    if (!taps) taps = go.Add<MouseClickAtInterface>();
    auto fill = [prevMcia](std::shared_ptr<engine::AudioClip>& clip,
                           const std::shared_ptr<engine::AudioClip>& mine,
                           std::shared_ptr<engine::AudioClip> MouseClickAtInterface::*field) {
        // A clip set on the model itself wins, then the carousel's, then the previous model's. The
        // shared pointer keeps a borrowed clip alive after that model is destroyed.
        if (!clip) clip = OrDefault(mine, prevMcia ? prevMcia->*field : nullptr);
    };
    fill(taps->crying, crying, &MouseClickAtInterface::crying);
    fill(taps->hey, hey, &MouseClickAtInterface::hey);
    fill(taps->kick, kick, &MouseClickAtInterface::kick);
    fill(taps->roar, roar, &MouseClickAtInterface::roar);
    fill(taps->smile, smile, &MouseClickAtInterface::smile);

    auto* input = go.Get<engine::PlayerInput>();
    if (!input) input = go.Add<engine::PlayerInput>();
    if (!input->actions)
        input->actions = GetEngine().assets.Get<engine::InputActionAsset>("PlayerIA");
    // Set on every call, while an action asset the model already has is kept.
    input->defaultMap = "PlayerAction";

    SetChildrenLayer(go.transform, MODEL_LAYER);
}

// Walks the whole tree below `t` but leaves the object of `t` itself alone. Children without a box
// collider keep their layer, yet their own children are still visited.
void CharacterSwitcher::SetChildrenLayer(engine::Transform& t, int layer) {
    for (engine::Transform* child : t.Children()) {
        GameObject& go = child->Owner();
        if (go.Get<engine::BoxCollider>()) go.SetLayer(layer);
        SetChildrenLayer(*child, layer);
    }
}
