/// What a scene sets of the look: sky, ambient light, the sun and fog, with their defaults.
/// RenderSettings carries these and puts them back to a fresh SceneLook at every scene load.
#pragma once

#include <memory>

#include "engine/math/Vec.h"
#include "engine/render/Material.h"

namespace engine {

struct SceneLook {
    std::shared_ptr<Material> sky;
    Color ambient{0.4f, 0.4f, 0.45f, 1};
    /// The direction the sunlight travels (need not be unit length).
    Vec3 sunDirection{-0.3f, -1, 0.4f};
    Color sunColor{1, 1, 1, 1};

    /// Distance fog, in world units of depth along the view: surfaces keep their colour up
    /// to `start` and have turned wholly into `color` at `end`. Off while end <= start.
    struct Fog {
        Color color{0.8f, 0.85f, 0.9f, 1};
        float start = 0;
        float end = 0;
    };
    Fog fog;
};

}  // namespace engine
