/// A module of the engine (physics, input, tweens, ...) that takes part in the frame.
#pragma once

namespace engine {

class Engine;

/// The steps of one frame, in the order the engine runs them (see Engine.h).
enum class FrameStep { Input, Physics, Async, Tweens, Late, Render };

/// Where a service runs among the others at every step; each service class names its own as
/// `static constexpr ServiceOrder ORDER`, so the order never depends on which was made first.
/// Engine.h lists which service acts at which step.
enum class ServiceOrder {
    Input,     // device edges and action messages first,
    UiEvents,  // so UI pointer events see this frame's presses
    Physics,
    AsyncTasks,  // continuations of background work
    Audio,
    Video,
    Tweens,
    CameraRig,  // after the late-frame callbacks that move its targets
    Renderer,
    Passive,  // stores and settings that never act in a step
};

class Service {
public:
    explicit Service(Engine& engine) : engine(engine) {}
    Service(const Service&) = delete;
    virtual ~Service() = default;
    /// Called once per frame for each step, in the frame's order.
    virtual void OnStep(FrameStep) {}
    /// Called when a scene is loaded, after the old scene's objects are gone and before the
    /// new scene's are built: scene-wide state goes back to its start here.
    virtual void OnSceneLoad() {}

protected:
    Engine& engine;
};

}  // namespace engine
