/*
 * Holds the lookups, the builders and the consistency check for a controller's states and
 * transitions. States are found by a linear scan over their names. Transitions keep names, not
 * indices, so they can be added before the states they join; Problems() finds the names that match
 * nothing, and ReportProblemsOnce() logs its lines.
 */
#include "engine/animation/AnimatorController.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

const AnimState* AnimatorController::FindState(std::string_view stateName) const {
    int index = StateIndex(stateName);
    return index < 0 ? nullptr : &states[index];
}

// With duplicate names the first in list order wins.
int AnimatorController::StateIndex(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::StartIndex() const {
    if (states.empty()) return -1;
    // An unknown default falls back too: with states Idle and Run, "Run" gives 1, while "Jump" or
    // an empty name gives 0.
    int index = defaultState.empty() ? -1 : StateIndex(defaultState);
    return index < 0 ? 0 : index;
}

AnimState& AnimatorController::AddState(std::string stateName, float length, bool loop) {
    AnimState& state = states.emplace_back();
    state.name = std::move(stateName);
    state.length = length;
    state.loop = loop;
    return state;
}

void AnimatorController::AddTransition(std::string from, std::string to, std::string trigger,
                                       float blend) {
    transitions.push_back({std::move(from), std::move(to), std::move(trigger), blend});
}

std::vector<std::string> AnimatorController::Problems() const {
    std::vector<std::string> out;
    if (!defaultState.empty() && StateIndex(defaultState) < 0) {
        out.push_back("default state '" + defaultState + "' does not exist");
    }
    for (const AnimState& state : states) {
        if (state.length < 0) out.push_back("state '" + state.name + "' has a negative length");
    }
    for (const AnimTransition& t : transitions) {
        std::string label = "transition " + t.from + " -> " + t.to + ": ";
        // "*" is exempt from the lookup as a source, but not as a target.
        if (t.from != "*" && StateIndex(t.from) < 0) {
            out.push_back(label + "no state '" + t.from + "'");
        }
        if (StateIndex(t.to) < 0) out.push_back(label + "no state '" + t.to + "'");
    }
    return out;
}

void AnimatorController::ReportProblemsOnce() const {
    if (reported) return;
    // Set even when nothing is found, so problems added later stay unlogged.
    reported = true;
    for (const std::string& problem : Problems()) {
        Log::Warning("Animator controller '" + name + "': " + problem);
    }
}

}  // namespace engine
