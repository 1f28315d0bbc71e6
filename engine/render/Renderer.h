/// The render module: keeps the drawable components that are enabled on active objects
/// and runs the attached backend at the render step (no backend: nothing is drawn).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Service.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class MeshRenderer;
class ParticleSystem;

class Renderer : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::Renderer;

    explicit Renderer(Engine& engine);
    ~Renderer() override;

    /// Takes ownership; nullptr detaches (and destroys) the current backend. A GPU backend
    /// must be dropped while its window still exists.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend* Backend() const { return backend.get(); }
    /// Frames the backend has been run for.
    int FramesRendered() const { return framesRendered; }

    void OnStep(FrameStep step) override;

    /// Components add themselves when enabled and remove themselves when disabled, so these
    /// lists hold exactly the live, enabled ones, in the order they were enabled.
    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);

    const std::vector<MeshRenderer*>& MeshRenderers() const { return meshRenderers; }
    const std::vector<Camera*>& Cameras() const { return cameras; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return particleSystems; }

private:
    std::unique_ptr<RenderBackend> backend;
    int framesRendered = 0;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<Camera*> cameras;
    std::vector<ParticleSystem*> particleSystems;
};

}  // namespace engine
