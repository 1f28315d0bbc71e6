/// The one shared random generator. Integer draws exclude the maximum; float and unit draws
/// include both ends. Tests may seed it or feed it a scripted queue of values.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

#include "engine/math/Vec.h"

namespace engine {

class RandomSource {
public:
    RandomSource();  // seeded from the system: no fixed seed by default
    void Seed(std::uint64_t seed);
    /// Values returned, in order, by the next draws before the generator is used again.
    /// An integer draw takes the next value as it is (truncated); a float draw likewise.
    void Script(std::deque<double> values) { scripted = std::move(values); }
    size_t ScriptedLeft() const { return scripted.size(); }

    /// Integer in [min, max); min when max <= min.
    int Int(int min, int max);
    /// Float in [min, max] (either order).
    float Float(float min, float max);
    /// Float in [0, 1].
    float Unit();
    /// Uniform point inside the unit sphere (three draws per try).
    Vec3 InsideUnitSphere();

private:
    bool TakeScripted(double& out);
    std::mt19937_64 gen;
    std::deque<double> scripted;
};

/// Static access to the current engine's generator for game code.
class Rng {
public:
    static int Int(int min, int max);
    static float Float(float min, float max);
    static float Unit();
    static Vec3 InsideUnitSphere();
};

}  // namespace engine
