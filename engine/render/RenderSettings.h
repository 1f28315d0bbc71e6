/// Scene-wide look: sky, ambient light and the sun.
///
/// The sky material paints a vertical gradient: "_Color" (else "_BaseColor") at the top of
/// the screen, fading to "_HorizonColor" at the bottom (no "_HorizonColor": one flat colour).
/// With no sky the main camera's background colour clears the screen. The GL backend reads
/// all of this every frame; RefreshEnvironment is for anything that caches it.
#pragma once

#include <memory>

#include "engine/core/Service.h"
#include "engine/math/Vec.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSettings : public Service {
public:
    static constexpr std::string_view HORIZON_COLOR = "_HorizonColor";

    explicit RenderSettings(Engine& engine) : Service(engine) {}

    std::shared_ptr<Material> sky;
    Color ambient{0.4f, 0.4f, 0.45f, 1};
    /// The direction the sunlight travels (need not be unit length).
    Vec3 sunDirection{-0.3f, -1, 0.4f};
    Color sunColor{1, 1, 1, 1};
    /// Samples per pixel for smooth edges (multisampling); below 2 turns it off. Drivers
    /// that offer fewer get their most.
    int antiAliasing = 4;

    /// Tells the renderer the sky or lights changed in a way it should re-read.
    void RefreshEnvironment() { ++refreshCount; }
    int EnvironmentRefreshCount() const { return refreshCount; }

private:
    int refreshCount = 0;
};

}  // namespace engine
