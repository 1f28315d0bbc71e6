/// Scene-wide look: sky, ambient light and the sun.
///
/// The sky material paints a gradient: "_HorizonColor" at and below the horizon, rising to
/// "_Color" (else "_BaseColor") at the top of the screen (no "_HorizonColor": one flat
/// colour). With no sky the main camera's background colour clears the screen. Fog fades
/// distant surfaces into one colour; give it the sky's horizon colour and what the far
/// plane cuts off fades into the sky instead of popping in. The GL backend reads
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
    /// How edges are smoothed. The edge filter blends across the finished picture's
    /// high-contrast edges in one pass, cheap on any rasteriser. Multisampling takes
    /// `samples` per pixel (drivers that offer fewer get their most): finer on thin detail,
    /// but it costs a software rasteriser several times the frame. The UI is drawn after
    /// either, with its own soft edges.
    enum class AntiAliasing { Off, EdgeFilter, Multisample };
    AntiAliasing antiAliasing = AntiAliasing::EdgeFilter;
    int samples = 4;

    /// Distance fog, in world units of depth along the view: surfaces keep their colour up
    /// to `start` and have turned wholly into `color` at `end`. Off while end <= start.
    struct Fog {
        Color color{0.8f, 0.85f, 0.9f, 1};
        float start = 0;
        float end = 0;
    };
    Fog fog;

    /// Sun shadows on whatever lies within this distance of the eye (0 or less: none); they
    /// fade out over the last quarter of it, by depth along the view.
    float shadowDistance = 40;
    /// Texels along each side of the shadow map: sharper shadows for more drawing.
    int shadowMapSize = 1024;

    /// Tells the renderer the sky or lights changed in a way it should re-read.
    void RefreshEnvironment() { ++refreshCount; }
    int EnvironmentRefreshCount() const { return refreshCount; }

    void OnSceneLoad() override {
        sky.reset();
        ambient = DEFAULT_AMBIENT;
        sunDirection = DEFAULT_SUN_DIRECTION;
        sunColor = DEFAULT_SUN_COLOR;
        fog = {};
        RefreshEnvironment();
    }

private:
    int refreshCount = 0;
};

}  // namespace engine
