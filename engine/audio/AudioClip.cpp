/*
 * Synthesizes clips sample by sample. The makers turn seconds into a sample count and, for audible
 * sound, hand Append a function from sample index to a value in -1..1; Append applies volume and
 * fades and converts to 16 bits. It adds to the end of the buffer, which lets Melody join notes in
 * one clip.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float FADE_SECONDS = 0.005f;
// Caps a synthesized sound so a wild duration cannot ask for gigabytes.
constexpr float MAX_SECONDS = 600;
constexpr float FULL_SCALE = 32767;
constexpr double TWO_PI = 2 * std::numbers::pi;

size_t SampleCount(float seconds, int rate) {
    if (!(seconds > 0)) return 0;  // also rejects NaN
    // Half a second at 44100 Hz gives 22050 samples; an hour is cut to 600 s, or 26460000 samples.
    return static_cast<size_t>(std::lround(std::min(seconds, MAX_SECONDS) * rate));
}

float Clamp01(float v) {
    // std::clamp would pass NaN on to the integer conversion in Append, so NaN becomes 0.
    return std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
}

// Appends `count` samples of wave(i) (in -1..1) faded in and out at both ends.
template <class Wave>
void Append(std::vector<std::int16_t>& out, size_t count, float volume, int rate, Wave wave) {
    const float gain = Clamp01(volume) * FULL_SCALE;
    // At 44100 Hz this is 220 samples. Half the count is the limit, so the two ramps do not
    // overlap in a short sound.
    const size_t fade = std::min(static_cast<size_t>(FADE_SECONDS * rate), count / 2);
    out.reserve(out.size() + count);
    for (size_t i = 0; i < count; ++i) {
        float envelope = 0;
        // With fewer than two samples fade is 0 and the envelope stays 0, without a division by
        // zero. Otherwise the first and last sample get exactly 0.
        if (fade > 0) {
            envelope = std::min({1.0f, static_cast<float>(i) / static_cast<float>(fade),
                                 static_cast<float>(count - 1 - i) / static_cast<float>(fade)});
        }
        float v = std::clamp(wave(i) * envelope * gain, -FULL_SCALE, FULL_SCALE);
        out.push_back(static_cast<std::int16_t>(std::lround(v)));
    }
}

std::shared_ptr<AudioClip> MakeClip(std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    return clip;
}

float Sine(double frequencyHz, size_t i, int rate) {
    return static_cast<float>(std::sin(TWO_PI * frequencyHz * static_cast<double>(i) / rate));
}

}  // namespace

float AudioClip::Length() const {
    if (sampleRate <= 0) return 0;
    return static_cast<float>(static_cast<double>(samples.size()) / sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float frequencyHz, float seconds,
                                           float volume) {
    auto clip = MakeClip(std::move(name));
    const int rate = clip->sampleRate;
    Append(clip->samples, SampleCount(seconds, rate), volume, rate,
           [&](size_t i) { return Sine(frequencyHz, i, rate); });
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Sweep(std::string name, float fromHz, float toHz,
                                            float seconds, float volume) {
    auto clip = MakeClip(std::move(name));
    const int rate = clip->sampleRate;
    const size_t count = SampleCount(seconds, rate);
    // Dividing by count - 1 makes the last sample reach toHz; a single sample would divide by
    // zero, hence the 1.
    const double span = count > 1 ? static_cast<double>(count - 1) : 1.0;
    // The phase is accumulated: sin(2*pi*f(t)*t) would glide at twice the intended rate.
    double phase = 0;
    Append(clip->samples, count, volume, rate, [&](size_t i) {
        double hz = fromHz + (toHz - fromHz) * (static_cast<double>(i) / span);
        float v = static_cast<float>(std::sin(phase));
        // Stepping after the sine is read starts the sound at phase 0. The phase carries over
        // between calls, so Append must call this once per sample, in order. The wrap keeps the
        // phase small and precise.
        phase = std::fmod(phase + TWO_PI * hz / rate, TWO_PI);
        return v;
    });
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Noise(std::string name, float seconds, float volume) {
    auto clip = MakeClip(std::move(name));
    // xorshift32: the standard distributions differ between library versions.
    std::uint32_t state = 0x9E3779B9u;
    Append(clip->samples, SampleCount(seconds, clip->sampleRate), volume, clip->sampleRate,
           [&](size_t) {
               // The seed must not be 0: these shifts and xors would then give 0 forever.
               state ^= state << 13;
               state ^= state >> 17;
               state ^= state << 5;
               // The top 24 bits fit a float exactly; over 2^23 they span 0 to just below 2, so
               // the result runs from -1 to just below 1.
               return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
           });
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Melody(std::string name,
                                             std::vector<std::pair<float, float>> notes,
                                             float volume) {
    auto clip = MakeClip(std::move(name));
    const int rate = clip->sampleRate;
    for (const auto& note : notes) {
        // A plain copy, not a structured binding: lambdas may not capture bindings in C++20.
        const float hz = note.first;
        const size_t count = SampleCount(note.second, rate);
        // Negative and NaN frequencies are rests too. The index starts at 0 again for each note,
        // and so does its sine.
        if (hz > 0) {
            Append(clip->samples, count, volume, rate, [&](size_t i) { return Sine(hz, i, rate); });
        } else {
            clip->samples.insert(clip->samples.end(), count, 0);
        }
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silence(std::string name, float seconds) {
    auto clip = MakeClip(std::move(name));
    clip->samples.assign(SampleCount(seconds, clip->sampleRate), 0);
    return clip;
}

}  // namespace engine
