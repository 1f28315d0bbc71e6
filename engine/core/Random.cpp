/*
 * Draws random numbers from one generator, with a queue of scripted values that goes first. Every
 * draw ends in TakeScripted or the generator, and the Rng functions forward to the current
 * engine's source.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

RandomSource::RandomSource() : gen(std::random_device{}()) {}

void RandomSource::Seed(std::uint64_t seed) {
    gen.seed(seed);
}

bool RandomSource::TakeScripted(double& out) {
    if (scripted.empty()) return false;
    out = scripted.front();
    scripted.pop_front();
    return true;
}

int RandomSource::Int(int min, int max) {
    double v;
    // A scripted value is used up even for an empty range, and isn't clamped to the range.
    if (TakeScripted(v)) return static_cast<int>(v);
    if (max <= min) return min;
    // Widened to 64 bits so that max - min can't overflow. Int(3, 7) has a span of 4 and gives 3
    // to 6.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(gen() % span));
}

float RandomSource::Unit() {
    double v;
    if (TakeScripted(v)) return static_cast<float>(v);
    // 24 bits over 2^24 - 1 steps: both 0 and 1 can come out
    constexpr std::uint64_t STEPS = (1u << 24) - 1;
    return static_cast<float>(static_cast<double>(gen() >> 40) / static_cast<double>(STEPS));
}

float RandomSource::Float(float min, float max) {
    double v;
    if (TakeScripted(v)) return static_cast<float>(v);
    float t = Unit();
    return min + (max - min) * t;
}

Vec3 RandomSource::InsideUnitSphere() {
    // Points in the enclosing cube are redrawn until one lies in the sphere; each rejected try
    // also uses up three scripted values.
    for (;;) {
        Vec3 p{Float(-1, 1), Float(-1, 1), Float(-1, 1)};
        if (p.SqrLength() <= 1.0f) return p;
    }
}

int Rng::Int(int min, int max) {
    return Engine::Current().random.Int(min, max);
}
float Rng::Float(float min, float max) {
    return Engine::Current().random.Float(min, max);
}
float Rng::Unit() {
    return Engine::Current().random.Unit();
}
Vec3 Rng::InsideUnitSphere() {
    return Engine::Current().random.InsideUnitSphere();
}

}  // namespace engine
