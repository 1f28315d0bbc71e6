/// What shows behind every surface: the sky's gradient as seen by the camera, or one flat
/// colour. The sky pass draws it where nothing else is; the edge filter blends it in under
/// the scene instead, which saves the pass.
#pragma once

#include <epoxy/gl.h>

#include "engine/math/Vec.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class Camera;
class Material;

struct GlBackdrop {
    Color top, horizon;
    /// The view ray through the screen's centre and the steps to its right and top edges.
    Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    /// Sine of the elevation the top edge of the screen looks at.
    float topSine = 1;

    static GlBackdrop Flat(Color color);
    /// The gradient of `sky` (see RenderSettings) for `camera` on a screen of `aspect`.
    static GlBackdrop Sky(const Material& sky, const Camera& camera, float aspect);

    /// Where a program built with glshaders::BACKDROP and FULL_SCREEN_VERTEX takes it.
    struct Uniforms {
        GLint top = -1, horizon = -1, forward = -1, right = -1, up = -1, topSine = -1;
        static Uniforms Of(const GlProgram& program);
        /// Sets `backdrop` on the current program.
        void Set(const GlBackdrop& backdrop) const;
    };
};

}  // namespace engine
