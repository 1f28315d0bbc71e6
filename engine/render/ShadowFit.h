/// Where the sun's shadow map looks: an orthographic box along the sunlight fitted around the
/// part of a camera's view nearer than a shadow distance.
#pragma once

#include "engine/math/Vec.h"
#include "engine/render/Mat4.h"

namespace engine {

class Camera;

struct ShadowFit {
    /// World to the map's clip space (x, y, z in -1..1 inside the box).
    Mat4 viewProjection;
    /// The box is a sphere's bounding square seen from the sun: centre and radius, world units.
    Vec3 centre;
    float radius = 0;

    /// Fits a `mapSize` texel square map for sunlight travelling along `sunDirection`
    /// around `camera`'s view from its near plane out to `distance`. The box keeps its size
    /// while the camera turns and moves in whole texels, so shadow edges do not crawl; it
    /// reaches `casterReach` further towards the sun for tall things outside the view.
    static ShadowFit Around(const Camera& camera, float aspect, Vec3 sunDirection, float distance,
                            int mapSize, float casterReach = 50);

    /// Whether a sphere can throw a shadow into the box.
    bool Touches(Vec3 centre, float radius) const;
};

}  // namespace engine
