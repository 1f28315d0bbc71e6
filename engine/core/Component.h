/// Base of every component: the callbacks the engine runs, an enabled flag, messages by name
/// and routines owned by the component.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
class BoxCollider;
struct ControllerHit;

class Component : public Object {
public:
    Component() = default;
    /// A copy keeps the field values and the message receivers; it belongs to no object yet.
    Component(const Component& other);
    ~Component() override;

    GameObject& Owner() const { return *owner; }
    Transform& Xform() const;
    Engine& GetEngine() const;

    bool Enabled() const { return enabled; }
    /// Switches the component's callbacks on or off (disable and enable run as they change).
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    /// Its first-frame callback has run.
    bool HasStarted() const { return started; }

    template <class T>
    T* Get() const;

    /// Runs `routine` at once up to its first wait; it then resumes each frame after the
    /// behaviours (see Engine.h). Ends with this component or when its object deactivates.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// Registers `fn` as the receiver of the message `name` (see GameObject::SendMessage).
    template <class T>
    void Receive(std::string name, void (T::*fn)()) {
        receivers.push_back(
            {std::move(name), [fn](Component& self) { (static_cast<T&>(self).*fn)(); }});
    }
    /// Calls this component's receivers of `name`; returns whether it had one.
    bool Deliver(std::string_view name);

protected:
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}

public:
    /// Physics callbacks: a capsule move touched a solid box; a trigger was entered.
    virtual void OnControllerHit(const ControllerHit&) {}
    virtual void OnTriggerEntered(BoxCollider&) {}

private:
    friend class Engine;
    friend class GameObject;
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);

    GameObject* owner = nullptr;
    bool enabled = true;
    bool created = false;     // creation callback ran
    bool notified = false;    // enable callback ran and disable has not
    bool started = false;     // first-frame callback ran
    bool destroying = false;  // destroy requested and taken at the end of the frame
    CloneFn cloneFn = nullptr;
    std::vector<std::pair<std::string, std::function<void(Component&)>>> receivers;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::Get() const {
    return owner->Get<T>();
}
}  // namespace engine
