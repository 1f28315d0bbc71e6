/// Scene-wide look: sky, ambient light and the sun (see SceneLook), smoothing and shadows.
///
/// The sky material paints a gradient: "_HorizonColor" at and below the horizon, rising to
/// "_Color" (else "_BaseColor") at the top of the screen (no "_HorizonColor": one flat
/// colour). With no sky the main camera's background colour clears the screen. Fog fades
/// distant surfaces into one colour; give it the sky's horizon colour and what the far
/// plane cuts off fades into the sky instead of popping in. The GL backend reads
/// all of this every frame; RefreshEnvironment is for anything that caches it.
/// Every scene load puts the SceneLook part back to its defaults, so a scene shows only the
/// look it sets itself; smoothing and shadow settings stay as they are.
#pragma once

#include "engine/core/Service.h"
#include "engine/render/SceneLook.h"

namespace engine {

class RenderSettings : public Service, public SceneLook {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::Passive;

    static constexpr std::string_view HORIZON_COLOR = "_HorizonColor";

    explicit RenderSettings(Engine& engine) : Service(engine) {}

    /// How edges are smoothed. The edge filter blends across the finished picture's
    /// high-contrast edges in one pass, cheap on any rasteriser. Multisampling takes
    /// `samples` per pixel (drivers that offer fewer get their most): finer on thin detail,
    /// but it costs a software rasteriser several times the frame. The UI is drawn after
    /// either, with its own soft edges.
    enum class AntiAliasing { Off, EdgeFilter, Multisample };
    AntiAliasing antiAliasing = AntiAliasing::EdgeFilter;
    int samples = 4;

    /// Sun shadows on whatever lies within this distance of the eye (0 or less: none); they
    /// fade out over the last quarter of it, by depth along the view.
    float shadowDistance = 40;
    /// Texels along each side of the shadow map: sharper shadows for more drawing.
    int shadowMapSize = 1024;

    /// Tells the renderer the sky or lights changed in a way it should re-read.
    void RefreshEnvironment() { ++refreshCount; }
    int EnvironmentRefreshCount() const { return refreshCount; }

    void OnSceneLoad() override {
        static_cast<SceneLook&>(*this) = SceneLook{};
        RefreshEnvironment();
    }

private:
    int refreshCount = 0;
};

}  // namespace engine
