/// The states and transitions an Animator plays, shared by all the animators that use it.
///
/// Kept in the asset store by name like any other resource.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimState.h"
#include "engine/animation/AnimTransition.h"
#include "engine/core/Assets.h"

namespace engine {

class AnimatorController : public Resource {
public:
    std::string name;
    std::vector<AnimState> states;
    /// Checked in list order each frame; the first that applies wins.
    std::vector<AnimTransition> transitions;
    /// Empty or unknown: animators start in the first state.
    std::string defaultState;

    /// nullptr when no state has this name.
    const AnimState* FindState(std::string_view stateName) const;
    /// Position in `states`, or -1 when no state has this name.
    int StateIndex(std::string_view stateName) const;
    /// The state an animator starts in: defaultState when it exists, else the first; -1 when
    /// there are no states.
    int StartIndex() const;

    /// Appends a state; the reference lasts until the next AddState.
    AnimState& AddState(std::string stateName, float length = 1, bool loop = true);
    void AddTransition(std::string from, std::string to, std::string trigger = {},
                       float blend = 0.1f);

    /// One line per name that refers to no state (default state, transition ends) and per
    /// state with a length below zero; empty when the controller is consistent.
    std::vector<std::string> Problems() const;
    /// Logs Problems() as warnings the first time it is called for this controller.
    void ReportProblemsOnce() const;

private:
    mutable bool reported = false;
};

}  // namespace engine
