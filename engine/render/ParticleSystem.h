/// Bursts of short-lived points in world space (dust, sparks, pickups popping).
///
/// Play() emits `burstCount` particles at the object's world position, each flying off in
/// a random direction at `startSpeed`; with `loop` a fresh burst follows every
/// `startLifetime` seconds until Stop(). Particles age with the scaled frame delta and stay
/// where they were emitted when the object moves. Random directions come from the engine's
/// generator, so a seeded engine repeats them exactly.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class ParticleSystem : public Component {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
    };

    ParticleSystem() = default;
    /// Copies the settings; a copy starts with no particles and not playing.
    ParticleSystem(const ParticleSystem& other);

    /// Edge length of a particle at birth in world units; it shrinks to nothing with age.
    float startSize = 0.5f;
    /// Seconds a particle lives.
    float startLifetime = 1;
    /// Units per second.
    float startSpeed = 2;
    Color startColor;
    int burstCount = 12;
    /// Downward acceleration in units per second squared.
    float gravity = 0;
    /// Plays on the first frame, and again each time the component is re-enabled.
    bool playOnStart = false;
    bool loop = false;

    void Play();
    /// Ends emission; particles already out live out their lifetime.
    void Stop();
    /// Removes every particle (emission is left as it is).
    void Clear() { particles.clear(); }
    /// True from Play() until Stop(), or (without loop) until the burst has died out.
    bool IsPlaying() const { return playing; }
    size_t AliveCount() const { return particles.size(); }
    const std::vector<Particle>& Particles() const { return particles; }
    /// Size and colour of a particle for drawing (size shrinks, alpha fades with age).
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    /// Advances the particles by `dt` scaled seconds (the per-frame callback does this).
    void Advance(float dt);

protected:
    void OnEnabled() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDisabled() override;

private:
    void Emit();

    std::vector<Particle> particles;
    bool playing = false;
    bool hadFirstFrame = false;
    float sinceBurst = 0;
};

}  // namespace engine
