/*
 * Plays the states of a shared controller on the transforms under the animator's object. Each late
 * frame advances the state's time, writes the pose and then looks for one transition, so exits are
 * judged at the new time and a cross-fade starts from the pose just written. Triggers wait in a
 * list until a transition uses them or they are reset. Start ties the playback state to the
 * current controller and must run before a state is entered. Transforms are found by path and
 * cached per state and track.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

// The pose time inside a state's timeline: loops wrap, others hold their ends.
float TimelineTime(const AnimState& state, double time) {
    // Also keeps fmod below from dividing by zero, which would give NaN.
    if (state.length <= 0) return 0;
    if (!state.loop) return static_cast<float>(std::clamp(time, 0.0, double(state.length)));
    double wrapped = std::fmod(time, double(state.length));
    // Time runs backwards at a negative speed, and fmod keeps the sign: -0.5 in a state of length
    // 2 becomes 1.5.
    if (wrapped < 0) wrapped += state.length;
    return static_cast<float>(wrapped);
}

}  // namespace

Animator::Animator(std::shared_ptr<AnimatorController> controller)
    : controller(std::move(controller)) {}

// Triggers, playback position and cached transforms are left out, so a copy starts afresh and
// looks up targets in its own tree.
Animator::Animator(const Animator& other)
    : Component(other),
      controller(other.controller),
      applyRootMotion(other.applyRootMotion),
      speed(other.speed) {}

void Animator::SetTrigger(std::string_view name) {
    // A trigger set twice before it is used is stored once and so fires one transition.
    if (!IsTriggerSet(name)) triggers.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    std::erase_if(triggers, [&](const std::string& t) { return t == name; });
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers.begin(), triggers.end(), name) != triggers.end();
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    ENGINE_ASSERT(std::isfinite(normalizedTime), "Play needs a finite normalized time");
    CheckLayer(layer);
    int index = controller ? controller->StateIndex(state) : -1;
    if (index < 0) {
        Log::Warning("Animator on '" + Owner().Name() + "': no state '" + std::string(state) +
                     "' to play");
        return;
    }
    // Start resets the state and time, so it has to run before they are set here; left to the next
    // late frame, it would undo this call.
    if (!Started()) Start();
    const AnimState& target = controller->states[index];
    stateIndex = index;
    // A normalized time of 0.25 in a state of length 4 starts at 1 second. The pose itself is
    // written in the next late frame.
    stateTime = double(normalizedTime) * target.length;
    // The max keeps the upper bound from falling below the lower one, for which clamp is
    // undefined.
    if (!target.loop) stateTime = std::clamp(stateTime, 0.0, double(std::max(target.length, 0.0f)));
    blendLength = 0;
    blendFrom.clear();
}

bool Animator::IsInState(std::string_view name, int layer) const {
    CheckLayer(layer);
    int index = ShownIndex();
    return index >= 0 && controller->states[index].name == name;
}

std::string_view Animator::CurrentState(int layer) const {
    CheckLayer(layer);
    int index = ShownIndex();
    // The view points at the name inside the controller, so it lasts only as long as that state
    // stays in place.
    return index >= 0 ? std::string_view(controller->states[index].name) : std::string_view{};
}

float Animator::NormalizedTime() const {
    if (!Started() || stateIndex < 0 || stateIndex >= static_cast<int>(controller->states.size())) {
        return 0;
    }
    const AnimState& state = controller->states[stateIndex];
    // A state without length counts as finished, in line with ExitReached.
    if (state.length <= 0) return 1;
    return static_cast<float>(stateTime / state.length);
}

void Animator::OnCreated() {
    // With no controller yet, the start is left to the first late frame that finds one.
    if (controller && !Started()) Start();
}

void Animator::OnLateFrame() {
    if (!controller) return;
    // The controller may have been swapped or edited since the last frame.
    if (!Started() || stateIndex >= static_cast<int>(controller->states.size())) Start();
    if (stateIndex < 0) return;

    Advance(GetEngine().time.delta * speed);
    ApplyPose();
    float blend = 0;
    // At most one transition is taken per frame, so a chain of zero-length states advances one
    // state a frame.
    int next = PickTransition(blend);
    if (next < 0) return;
    Enter(next, blend);
    // A cross-fade starts from the pose just set, so only an instant switch shows anything new.
    if (blendLength <= 0) ApplyPose();
}

// Needs a controller. Triggers are kept, so one set before the start can still fire after it.
void Animator::Start() {
    running = controller;
    controller->ReportProblemsOnce();
    stateIndex = controller->StartIndex();
    stateTime = 0;
    blendLength = 0;
    blendElapsed = 0;
    blendFrom.clear();
    targets.assign(controller->states.size(), {});
}

// Before the start, or when the current state no longer exists, this answers with the state that
// Start would choose.
int Animator::ShownIndex() const {
    if (!controller) return -1;
    if (Started() && stateIndex < static_cast<int>(controller->states.size())) return stateIndex;
    return controller->StartIndex();
}

void Animator::CheckLayer(int layer) const {
    if (layer == 0 || layerWarned) return;
    layerWarned = true;
    Log::Warning("Animator on '" + Owner().Name() + "': only layer 0 exists; layer " +
                 std::to_string(layer) + " acts as layer 0");
}

void Animator::Advance(double seconds) {
    const AnimState& state = controller->states[stateIndex];
    // A looping state's time is not wrapped here but in TimelineTime, so NormalizedTime can pass 1
    // and an exit stays reached after the first lap.
    stateTime += seconds * state.speed;
    if (!state.loop) stateTime = std::clamp(stateTime, 0.0, double(std::max(state.length, 0.0f)));
    if (blendLength > 0) {
        // The absolute value lets a fade finish during backward play. The animator's speed counts
        // but the state's does not: a 0.1 second blend at animator speed 2 takes 0.05 seconds.
        blendElapsed += static_cast<float>(std::abs(seconds));
        if (blendElapsed >= blendLength) {
            blendLength = 0;
            blendFrom.clear();
        }
    }
}

bool Animator::ExitReached() const {
    const AnimState& state = controller->states[stateIndex];
    return state.length <= 0 || stateTime >= state.length;
}

// The controller's order is the priority: the first transition that fits wins. blend is written
// only when one is found.
int Animator::PickTransition(float& blend) {
    const std::string& current = controller->states[stateIndex].name;
    for (const AnimTransition& t : controller->transitions) {
        bool fromAny = t.from == "*";
        if (!fromAny && t.from != current) continue;
        int to = controller->StateIndex(t.to);
        // Skipped before the trigger is looked at, so an unknown target does not use the trigger
        // up.
        if (to < 0) continue;
        if (t.trigger.empty()) {
            // An any-state exit into the state itself would restart it at every end.
            if ((fromAny && to == stateIndex) || !ExitReached()) continue;
        } else {
            if (!IsTriggerSet(t.trigger)) continue;
            ResetTrigger(t.trigger);
        }
        blend = t.blend;
        return to;
    }
    return -1;
}

void Animator::Enter(int index, float blend) {
    stateIndex = index;
    stateTime = 0;
    blendElapsed = 0;
    blendLength = blend > 0 ? blend : 0;
    blendFrom.clear();
    if (blendLength <= 0) return;

    const AnimState& state = controller->states[index];
    std::vector<Ref<Transform>>& refs = TargetsOf(index);
    // One source per track of the new state. Transforms that only the old state moved get none and
    // keep their last pose.
    blendFrom.resize(state.tracks.size());
    for (size_t i = 0; i < state.tracks.size(); ++i) {
        const PoseTrack& track = state.tracks[i];
        Transform* target = Resolve(refs[i], track.path);
        if (!target) continue;
        BlendSource& from = blendFrom[i];
        from.valid = true;
        // Values are copied because ApplyPose overwrites the transform during the fade. If another
        // fade was running, they hold its mixed pose, so the switch does not jump.
        from.rotation = target->LocalRotation();
        from.value = track.property == PoseTrack::Property::LocalScale ? target->LocalScale()
                                                                       : target->LocalPosition();
    }
}

void Animator::ApplyPose() {
    const AnimState& state = controller->states[stateIndex];
    const float t = TimelineTime(state, stateTime);
    // With a blend of 0.1 seconds, 0.025 elapsed gives 0.25, a quarter of the way from the stored
    // pose to the sampled one.
    const float weight = blendLength > 0 ? Clamp01(blendElapsed / blendLength) : 1;
    std::vector<Ref<Transform>>& refs = TargetsOf(stateIndex);
    for (size_t i = 0; i < state.tracks.size(); ++i) {
        const PoseTrack& track = state.tracks[i];
        Transform* target = Resolve(refs[i], track.path);
        if (!target) continue;
        // Tracks added during a fade lie past the end of blendFrom; they and targets not found at
        // the switch take the sampled pose at once.
        const BlendSource* from =
            i < blendFrom.size() && blendFrom[i].valid ? &blendFrom[i] : nullptr;
        switch (track.property) {
            case PoseTrack::Property::LocalPosition: {
                Vec3 p = Sample(track, t, target->LocalPosition());
                target->SetLocalPosition(from ? Lerp(from->value, p, weight) : p);
                break;
            }
            case PoseTrack::Property::LocalScale: {
                Vec3 s = Sample(track, t, target->LocalScale());
                target->SetLocalScale(from ? Lerp(from->value, s, weight) : s);
                break;
            }
            case PoseTrack::Property::LocalEuler: {
                // The current angles are read only if some axis has no curve and must keep its
                // value.
                bool full =
                    !track.x.Keys().empty() && !track.y.Keys().empty() && !track.z.Keys().empty();
                Quat q = Quat::Euler(Sample(track, t, full ? Vec3{} : target->LocalEuler()));
                target->SetLocalRotation(from ? Quat::Slerp(from->rotation, q, weight) : q);
                break;
            }
        }
    }
}

std::vector<Ref<Transform>>& Animator::TargetsOf(int index) {
    // States and tracks may have been added to the controller since the start.
    if (targets.size() < controller->states.size()) targets.resize(controller->states.size());
    // The reference holds until targets is resized. Sizing the list to the tracks keeps the
    // callers' refs[i] in range, and new slots start empty for Resolve to fill.
    std::vector<Ref<Transform>>& refs = targets[index];
    refs.resize(controller->states[index].tracks.size());
    return refs;
}

Transform* Animator::Resolve(Ref<Transform>& cached, const std::string& path) {
    // A cached child that was destroyed or moved out of this tree is looked up again by path.
    Transform* target = cached.Get();
    if (target && target->IsChildOf(Xform())) return target;
    target = Xform().Find(path);
    // A failed search stores null, so the path is tried again on the next call and a child added
    // later is picked up.
    cached = target;
    return target;
}

// An axis without keys keeps its current value: if only y has a curve and it gives 5, (1, 2, 3)
// becomes (1, 5, 3).
Vec3 Animator::Sample(const PoseTrack& track, float t, Vec3 current) {
    auto axis = [t](const Curve& curve, float keep) {
        return curve.Keys().empty() ? keep : curve.Evaluate(t);
    };
    return {axis(track.x, current.x), axis(track.y, current.y), axis(track.z, current.z)};
}

}  // namespace engine
