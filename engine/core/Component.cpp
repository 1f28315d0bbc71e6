/*
 * Carries out a component's side of enabling, routines and messages, reaching the engine through
 * its owner. A component has no owner until it is attached: switching it on or off and the routine
 * calls allow for that, while Xform and GetEngine need an owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

// The owner and the lifecycle flags are left at their defaults, so a copy goes through its own
// creation and enable callbacks.
Component::Component(const Component& other)
    : Object(other), enabled(other.enabled), cloneFn(other.cloneFn), receivers(other.receivers) {}

Component::~Component() {
    if (Engine* e = Engine::CurrentOrNull()) e->routines.StopAllOf(*this);
}

Transform& Component::Xform() const {
    return owner->transform;
}

Engine& Component::GetEngine() const {
    return owner->GetEngine();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    // Stored before the engine is called, since RunEnable tests this flag.
    enabled = value;
    if (!owner || owner->IsTemplate()) return;
    Engine& e = owner->GetEngine();
    if (value) {
        e.RunEnable(*this);
    } else {
        e.RunDisable(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return owner && enabled && owner->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner || !owner->ActiveInHierarchy()) return 0;  // an inactive object runs no routines
    return owner->GetEngine().routines.Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (owner) owner->GetEngine().routines.Stop(handle);
}

void Component::StopAllRoutines() {
    if (owner) owner->GetEngine().routines.StopAllOf(*this);
}

bool Component::Deliver(std::string_view name) {
    bool any = false;
    // Goes by index because a receiver may register more and make the vector reallocate.
    for (size_t i = 0; i < receivers.size(); ++i) {
        if (receivers[i].first == name) {
            auto fn = receivers[i].second;  // the receiver may register more
            fn(*this);
            any = true;
        }
    }
    return any;
}

}  // namespace engine
