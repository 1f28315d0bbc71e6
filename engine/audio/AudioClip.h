/// A mono 16-bit sound kept in memory, plus synthesizers for the game's sounds and music.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {

class AudioClip : public Resource {
public:
    static constexpr int DEFAULT_SAMPLE_RATE = 44100;

    std::string name;
    int sampleRate = DEFAULT_SAMPLE_RATE;
    std::vector<std::int16_t> samples;  // mono

    /// Seconds of sound (0 for an empty clip or a bad sample rate).
    float Length() const;

    // The synthesizers clamp `volume` to 0..1 of full scale and fade each sound in and out
    // over a few milliseconds so it starts and ends at zero (no clicks, seamless loops).
    // Negative durations give empty clips.

    /// A sine tone.
    static std::shared_ptr<AudioClip> Tone(std::string name, float frequencyHz, float seconds,
                                           float volume = 0.5f);
    /// A sine gliding linearly from `fromHz` to `toHz`.
    static std::shared_ptr<AudioClip> Sweep(std::string name, float fromHz, float toHz,
                                            float seconds, float volume = 0.5f);
    /// White noise from a fixed seed: the same arguments give the same samples.
    static std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float volume = 0.5f);
    /// Sine notes one after another as (Hz, seconds); 0 Hz is a rest. Each note fades on its
    /// own, so joins between notes and the loop point do not click.
    static std::shared_ptr<AudioClip> Melody(std::string name,
                                             std::vector<std::pair<float, float>> notes,
                                             float volume = 0.5f);
    static std::shared_ptr<AudioClip> Silence(std::string name, float seconds);
};

}  // namespace engine
