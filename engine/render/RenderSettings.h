/// Scene-wide look: sky, ambient light and the sun.
///
/// The sky material paints a vertical gradient: "_Color" (else "_BaseColor") at the top of
/// the screen, fading to "_HorizonColor" at the bottom (no "_HorizonColor": one flat colour).
/// With no sky the main camera's background colour clears the screen. The GL backend reads
/// all of this every frame; RefreshEnvironment is for anything that caches it.
/// Every scene load puts the look back to the defaults below, so a scene shows only the
/// look it sets itself.
#pragma once

#include <memory>

#include "engine/core/Service.h"
#include "engine/math/Vec.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSettings : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::Passive;

    static constexpr std::string_view HORIZON_COLOR = "_HorizonColor";

    explicit RenderSettings(Engine& engine) : Service(engine) {}

    static constexpr Color DEFAULT_AMBIENT{0.4f, 0.4f, 0.45f, 1};
    static constexpr Vec3 DEFAULT_SUN_DIRECTION{-0.3f, -1, 0.4f};
    static constexpr Color DEFAULT_SUN_COLOR{1, 1, 1, 1};

    std::shared_ptr<Material> sky;
    Color ambient = DEFAULT_AMBIENT;
    /// The direction the sunlight travels (need not be unit length).
    Vec3 sunDirection = DEFAULT_SUN_DIRECTION;
    Color sunColor = DEFAULT_SUN_COLOR;

    /// Tells the renderer the sky or lights changed in a way it should re-read.
    void RefreshEnvironment() { ++refreshCount; }
    int EnvironmentRefreshCount() const { return refreshCount; }

    void OnSceneLoad() override {
        sky.reset();
        ambient = DEFAULT_AMBIENT;
        sunDirection = DEFAULT_SUN_DIRECTION;
        sunColor = DEFAULT_SUN_COLOR;
        RefreshEnvironment();
    }

private:
    int refreshCount = 0;
};

}  // namespace engine
