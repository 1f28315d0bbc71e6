/*
 * Defines the virtual destructor through which the Renderer's owning pointer destroys a backend.
 */
#include "engine/render/RenderBackend.h"

namespace engine {

RenderBackend::~RenderBackend() = default;

}  // namespace engine
