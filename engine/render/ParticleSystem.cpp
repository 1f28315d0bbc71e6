/*
 * Simulates bursts of points that the Renderer can read while the component is enabled. Play()
 * emits the first burst, then OnFrame() feeds the frame delta to Advance(), which moves and ages
 * particles, drops the expired ones and, when looping, emits again. sinceBurst carries leftover
 * time from one burst to the next.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Keeps a looping system with silly settings from eating the frame.
constexpr size_t MAX_PARTICLES = 4096;
constexpr int MAX_BURSTS_PER_FRAME = 4;
}  // namespace

// hadFirstFrame is left out with the particles, so a copy waits for its own first frame before
// playOnStart acts.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      startSize(other.startSize),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startColor(other.startColor),
      burstCount(other.burstCount),
      gravity(other.gravity),
      playOnStart(other.playOnStart),
      loop(other.loop) {}

void ParticleSystem::Play() {
    playing = true;
    // Playing again restarts the burst timer but keeps the particles already out, so the new burst
    // adds to them.
    sinceBurst = 0;
    Emit();
}

void ParticleSystem::Stop() {
    playing = false;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // A lifetime of zero or less counts as fully aged, which avoids dividing by zero. With size
    // 0.5 and lifetime 1, age 0.25 gives 0.375.
    float life = startLifetime > 0 ? p.age / startLifetime : 1.0f;
    return startSize * (1.0f - Clamp01(life));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float life = startLifetime > 0 ? p.age / startLifetime : 1.0f;
    Color c = startColor;
    c.a *= 1.0f - Clamp01(life);
    return c;
}

void ParticleSystem::Emit() {
    Vec3 origin = Xform().Position();
    RandomSource& random = GetEngine().random;
    for (int i = 0; i < burstCount && particles.size() < MAX_PARTICLES; ++i) {
        Vec3 direction = random.InsideUnitSphere().Normalized();
        // A zero vector has no direction, and the particle would get no starting speed from it.
        if (direction.SqrLength() == 0) direction = Vec3::Up();
        particles.push_back({origin, direction * startSpeed, 0});
    }
}

void ParticleSystem::Advance(float dt) {
    for (Particle& p : particles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before any new burst, which frees room under MAX_PARTICLES and lets new
    // ones start at age 0.
    std::erase_if(particles, [&](const Particle& p) { return p.age >= startLifetime; });
    if (!playing) return;
    if (loop) {
        sinceBurst += dt;
        if (startLifetime <= 0) {
            Emit();
            return;
        }
        // A long frame owes several bursts; past a few they would die at once anyway.
        if (sinceBurst >= startLifetime) {
            float owed = std::min(sinceBurst / startLifetime, float{MAX_BURSTS_PER_FRAME});
            // Whole lifetimes are dropped even when the cap cut the bursts: with lifetime 1, 6.5
            // seconds emits 4 bursts and keeps 0.5.
            sinceBurst = std::fmod(sinceBurst, startLifetime);
            for (int i = 0; i < static_cast<int>(owed); ++i) Emit();
        }
    } else if (particles.empty()) {
        playing = false;
    }
}

void ParticleSystem::OnEnabled() {
    GetEngine().Get<Renderer>().Register(*this);
    // The first play waits for the first frame so settings made right after Add count.
    if (hadFirstFrame && playOnStart) Play();
}

void ParticleSystem::OnFirstFrame() {
    hadFirstFrame = true;
    if (playOnStart) Play();
}

void ParticleSystem::OnFrame() {
    Advance(static_cast<float>(GetEngine().time.delta));
}

void ParticleSystem::OnDisabled() {
    GetEngine().Get<Renderer>().Unregister(*this);
    playing = false;
    particles.clear();
}

}  // namespace engine
