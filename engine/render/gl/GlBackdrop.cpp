/*
 * Turns a sky material and a camera into the colours and view rays a full-screen shader needs for
 * a gradient. Flat or Sky fills the value, Of looks up the locations in a built program, and Set
 * writes to whichever program is current, so that program's Use must come first.
 */
#include "engine/render/gl/GlBackdrop.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace engine {

GlBackdrop GlBackdrop::Flat(Color color) {
    GlBackdrop flat;
    flat.top = flat.horizon = color;
    return flat;
}

GlBackdrop GlBackdrop::Sky(const Material& sky, const Camera& camera, float aspect) {
    GlBackdrop b;
    b.top = sky.HasColor(Material::COLOR) ? sky.GetColor(Material::COLOR) : sky.DrawColor();
    b.horizon = sky.HasColor(RenderSettings::HORIZON_COLOR)
                    ? sky.GetColor(RenderSettings::HORIZON_COLOR)
                    : b.top;
    const Transform& eye = camera.Xform();
    const float tanY = camera.TanHalfFieldOfView();
    b.forward = eye.Forward();
    // Scaled by the view's tangents, forward + up is the ray through the middle of the top edge. A
    // level camera with a tangent of 1 looks 45 degrees up there, a sine of about 0.707.
    b.up = eye.Up() * tanY;
    b.right = eye.Right() * (tanY * aspect);
    // A camera looking down past its top edge sees no sky above the horizon; keep the divide
    // finite there.
    b.topSine = std::max((b.forward + b.up).Normalized().y, 0.02f);
    return b;
}

GlBackdrop::Uniforms GlBackdrop::Uniforms::Of(const GlProgram& p) {
    return {p.Uniform("uTop"),   p.Uniform("uHorizon"), p.Uniform("uForward"),
            p.Uniform("uRight"), p.Uniform("uUp"),      p.Uniform("uTopSine")};
}

void GlBackdrop::Uniforms::Set(const GlBackdrop& b) const {
    glUniform3f(top, b.top.r, b.top.g, b.top.b);
    glUniform3f(horizon, b.horizon.r, b.horizon.g, b.horizon.b);
    glUniform3f(forward, b.forward.x, b.forward.y, b.forward.z);
    glUniform3f(right, b.right.x, b.right.y, b.right.z);
    glUniform3f(up, b.up.x, b.up.y, b.up.z);
    glUniform1f(topSine, b.topSine);
}

}  // namespace engine
