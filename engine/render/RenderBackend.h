/// What draws a frame: the Renderer hands it the engine at the render step.
#pragma once

namespace engine {

class Engine;

class RenderBackend {
public:
    virtual ~RenderBackend();
    /// Draws the current state of `engine`'s loaded scenes.
    virtual void Render(Engine& engine) = 0;
};

}  // namespace engine
