/// Plays an AnimatorController's states on the named child transforms of its object.
///
/// The current state's tracks set local poses; triggers or state ends move to other states
/// with a cross-fade.
/// All the work (taking triggers, advancing time, setting poses) runs in the late-frame step,
/// so a trigger set by any per-frame callback is seen in the same frame. State time advances
/// with the scaled frame delta times `speed` times the state's speed, so a time scale of 0
/// freezes the pose. A cross-fade goes from the pose shown when the switch happened to the
/// new state; transforms the new state does not drive keep their last pose.
///
/// Only layer 0 exists: other layer numbers log one warning per animator and act as 0.
/// applyRootMotion is kept with the data, but there are no root-motion clips, so it changes
/// nothing. A copy (Instantiate) keeps the settings and starts afresh on its own children.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

class Animator : public Component {
public:
    explicit Animator(std::shared_ptr<AnimatorController> controller = nullptr);
    /// Copies the settings only; the copy starts in the start state with no triggers set.
    Animator(const Animator& other);

    /// Without one the animator does nothing; a new one restarts in its start state.
    std::shared_ptr<AnimatorController> controller;
    bool applyRootMotion = false;
    float speed = 1;

    /// Stays set until a transition takes it or ResetTrigger; setting it twice is one trigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    /// Switches to `state` at once with no cross-fade, at `normalizedTime` of its length; the
    /// pose follows in this frame's late step. An unknown state logs a warning, changes nothing.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    bool IsInState(std::string_view name, int layer = 0) const;
    /// Empty without a controller or states; valid until the controller changes.
    std::string_view CurrentState(int layer = 0) const;
    /// Time in the current state over its length: looping states count on past 1 (the whole
    /// part is the loops done), others stop at 1. A zero-length state reads 1.
    float NormalizedTime() const;

protected:
    void OnCreated() override;
    void OnLateFrame() override;

private:
    struct BlendSource {
        Vec3 value;  // local position or scale, by the track's property
        Quat rotation;
        bool valid = false;
    };

    bool Started() const { return controller && running == controller; }
    void Start();
    /// The state the accessors report: the start state until this controller has started.
    int ShownIndex() const;
    void CheckLayer(int layer) const;
    void Advance(double seconds);
    bool ExitReached() const;
    /// Index of the next state, or -1; takes the trigger of the transition it picks.
    int PickTransition(float& blend);
    void Enter(int index, float blend);
    void ApplyPose();
    /// The cached transforms of a state's tracks, sized to them.
    std::vector<Ref<Transform>>& TargetsOf(int index);
    Transform* Resolve(Ref<Transform>& cached, const std::string& path);
    static Vec3 Sample(const PoseTrack& track, float t, Vec3 current);

    std::vector<std::string> triggers;
    std::shared_ptr<AnimatorController> running;  // the controller the state below belongs to
    int stateIndex = -1;
    double stateTime = 0;   // seconds; unwrapped for looping states
    float blendLength = 0;  // 0: no cross-fade running
    float blendElapsed = 0;
    std::vector<BlendSource> blendFrom;                // per track of the current state
    std::vector<std::vector<Ref<Transform>>> targets;  // per state, per track
    mutable bool layerWarned = false;
};

}  // namespace engine
