/// A module of the engine (physics, input, tweens, ...) that takes part in the frame.
#pragma once

namespace engine {

class Engine;

/// The steps of one frame, in the order the engine runs them (see Engine.h).
enum class FrameStep { Input, Physics, Async, Tweens, Late, Render };

class Service {
public:
    explicit Service(Engine& engine) : engine(engine) {}
    Service(const Service&) = delete;
    virtual ~Service() = default;
    /// Called once per frame for each step, in the frame's order.
    virtual void OnStep(FrameStep) {}

protected:
    Engine& engine;
};

}  // namespace engine
