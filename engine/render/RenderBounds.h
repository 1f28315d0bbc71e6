/// Bounds of whole object trees (templates included) from their mesh renderers.
#pragma once

#include "engine/math/Bounds.h"

namespace engine {

class GameObject;

/// Union of WorldBounds() of every MeshRenderer with a mesh in `root`'s tree, skipping
/// inactive children the way GetAllInChildren does; a zero box at the root's position when
/// there are none. Templates work the same as live objects.
Bounds TemplateBounds(const GameObject& root);

}  // namespace engine
