/*
 * Keeps the lists of enabled drawables and cameras, and runs the backend when the frame reaches
 * its render step. The lists hold plain pointers and own nothing, so a component must unregister
 * before it is freed. All three kinds go through the same two helpers, which keep entries unique
 * and in order.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Assert.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
    ENGINE_ASSERT(std::find(list.begin(), list.end(), &item) == list.end(),
                  "component registered twice with the renderer");
    list.push_back(&item);
}

// Removing an item that is not in the list leaves it unchanged.
template <class T>
void RemoveFrom(std::vector<T*>& list, T& item) {
    // Stable erase: draw order follows enable order, which keeps frames reproducible.
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}
}  // namespace

Renderer::Renderer(Engine& engine) : Service(engine) {}

Renderer::~Renderer() = default;

void Renderer::SetBackend(std::unique_ptr<RenderBackend> value) {
    backend = std::move(value);
}

void Renderer::OnStep(FrameStep step) {
    // Without a backend the step returns early, so framesRendered does not advance.
    if (step != FrameStep::Render || !backend) return;
    backend->Render(engine);
    ++framesRendered;
}

void Renderer::Register(MeshRenderer& renderer) {
    AddOnce(meshRenderers, renderer);
}
void Renderer::Unregister(MeshRenderer& renderer) {
    RemoveFrom(meshRenderers, renderer);
}
void Renderer::Register(Camera& camera) {
    AddOnce(cameras, camera);
}
void Renderer::Unregister(Camera& camera) {
    RemoveFrom(cameras, camera);
}
void Renderer::Register(ParticleSystem& system) {
    AddOnce(particleSystems, system);
}
void Renderer::Unregister(ParticleSystem& system) {
    RemoveFrom(particleSystems, system);
}

}  // namespace engine
