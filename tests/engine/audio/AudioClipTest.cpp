/*
 * Synthesizes short clips and judges them by their samples alone, without playing them. The
 * helpers reduce a clip to its loudest sample, its largest jump between neighbours, or its number
 * of sign changes, and the tests compare these with figures derived from volume, frequency and
 * duration. The last test covers durations and a sample rate that leave nothing to play.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numeric>
#include <string>

#include "engine/audio/AudioClip.h"

using engine::AudioClip;

namespace {

constexpr float FULL = 32767;
constexpr int RATE = AudioClip::DEFAULT_SAMPLE_RATE;

// Widens each sample to int first, since the magnitude of -32768 does not fit in 16 bits. An empty
// clip gives 0.
int Peak(const AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Neighbours are subtracted as int, so even a jump across the whole range, 65535, is measured
// correctly. Fewer than two samples give 0.
int MaxStep(const AudioClip& clip) {
    int step = 0;
    for (size_t i = 1; i < clip.samples.size(); ++i) {
        step = std::max(step, std::abs(clip.samples[i] - clip.samples[i - 1]));
    }
    return step;
}

// Sign changes in [from, to) seconds: twice the frequency per second of a sine.
int ZeroCrossings(const AudioClip& clip, float from, float to) {
    int crossings = 0;
    const auto begin = static_cast<size_t>(from * RATE);
    const auto end = std::min(clip.samples.size(), static_cast<size_t>(to * RATE));
    for (size_t i = begin + 1; i < end; ++i) {
        // Zero counts as positive, so -5, 0, 5 is one crossing and not two.
        if ((clip.samples[i - 1] < 0) != (clip.samples[i] < 0)) ++crossings;
    }
    return crossings;
}

TEST(AudioClipTest, SynthesizedClipsLastTheirLengthAndFadeAtBothEnds) {
    struct Case {
        const char* label;
        std::shared_ptr<AudioClip> clip;
        float seconds;
        float volume;
        float minPeak;  // fraction of volume the loudest sample reaches at least
    };
    // The short tone has a minimum of 0 because 0.002 s at 440 Hz is less than one cycle, too
    // little to promise a loud sample between the fades. The melody's length is the sum of its
    // notes and its rest: 0.1 + 0.05 + 0.1.
    const Case cases[] = {
        {"tone", AudioClip::Tone("t", 440, 0.5f, 0.5f), 0.5f, 0.5f, 0.95f},
        {"short tone", AudioClip::Tone("t", 440, 0.002f, 0.5f), 0.002f, 0.5f, 0},
        {"sweep", AudioClip::Sweep("s", 200, 800, 0.3f, 0.8f), 0.3f, 0.8f, 0.95f},
        {"noise", AudioClip::Noise("n", 0.2f, 0.6f), 0.2f, 0.6f, 0.9f},
        {"melody", AudioClip::Melody("m", {{440, 0.1f}, {0, 0.05f}, {660, 0.1f}}, 0.7f), 0.25f,
         0.7f, 0.95f},
        {"silence", AudioClip::Silence("q", 0.4f), 0.4f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const AudioClip& clip = *c.clip;
        EXPECT_EQ(clip.sampleRate, RATE);
        EXPECT_NEAR(clip.Length(), c.seconds, 1.0f / RATE);
        // Stops here for an empty clip, because front() and back() need at least one sample.
        ASSERT_FALSE(clip.samples.empty());
        EXPECT_LE(std::abs(clip.samples.front()), 0.01f * FULL);
        EXPECT_LE(std::abs(clip.samples.back()), 0.01f * FULL);
        EXPECT_LE(Peak(clip), c.volume * FULL + 1);
        EXPECT_GE(Peak(clip), c.minPeak * c.volume * FULL);
    }
}

TEST(AudioClipTest, VolumeIsClampedToFullScaleInsteadOfWrapping) {
    auto loud = AudioClip::Tone("loud", 440, 0.1f, 3.0f);
    EXPECT_EQ(loud->samples, AudioClip::Tone("full", 440, 0.1f, 1.0f)->samples);
    // Equality alone would also hold for two silent clips, so the peak is checked too.
    EXPECT_GE(Peak(*loud), 32000);
    // A wrapped sample shows up as a jump of nearly the whole range between neighbours.
    EXPECT_LT(MaxStep(*loud), 0.1f * FULL);

    EXPECT_EQ(Peak(*AudioClip::Noise("quiet", 0.1f, -1)), 0);
}

TEST(AudioClipTest, PitchMatchesTheRequestedFrequency) {
    auto tone = AudioClip::Tone("t", 440, 1, 0.5f);
    EXPECT_NEAR(ZeroCrossings(*tone, 0, 1), 2 * 440, 4);

    // The glide must reach its end pitch, not overshoot to twice it.
    auto sweep = AudioClip::Sweep("s", 200, 1000, 1, 0.5f);
    // A linear glide from 200 to 1000 Hz averages 240 Hz over the first tenth of a second, about
    // 48 crossings, and 960 Hz over the last, about 192. Using the current frequency times the
    // elapsed time as the phase would make the pitch rise twice as fast, giving about 344 at the
    // end.
    EXPECT_NEAR(ZeroCrossings(*sweep, 0.0f, 0.1f), 2 * 0.1f * 240, 6);
    EXPECT_NEAR(ZeroCrossings(*sweep, 0.9f, 1.0f), 2 * 0.1f * 960, 6);
}

TEST(AudioClipTest, MelodyNotesJoinWithoutClicks) {
    const float volume = 0.8f;
    // The notes end mid-cycle, 220 Hz for 0.13 s being 28.6 cycles, so only a fade can bring each
    // one to zero at its join.
    auto melody =
        AudioClip::Melody("m", {{220, 0.13f}, {330, 0.07f}, {0, 0.05f}, {440, 0.11f}}, volume);
    EXPECT_NEAR(melody->Length(), 0.36f, 1.0f / RATE);
    // A 440 Hz sine moves at most 2*pi*440/44100 (about 6%) of its amplitude per sample;
    // a note cut mid-wave jumps far more.
    EXPECT_LT(MaxStep(*melody), 0.08f * volume * FULL);
    EXPECT_EQ(melody->samples[static_cast<size_t>(0.22f * RATE)], 0);  // inside the rest
}

TEST(AudioClipTest, NoiseIsRepeatableAndCentred) {
    auto a = AudioClip::Noise("a", 0.5f, 0.5f);
    auto b = AudioClip::Noise("b", 0.5f, 0.5f);
    EXPECT_EQ(a->samples, b->samples);
    // The 0.0 makes the sum a double. The mean may be off centre by 2% of the amplitude, about
    // 328.
    const double mean =
        std::accumulate(a->samples.begin(), a->samples.end(), 0.0) / a->samples.size();
    EXPECT_LT(std::abs(mean), 0.02 * 0.5 * FULL);
}

TEST(AudioClipTest, DegenerateDurationsGiveEmptyClips) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* label;
        std::shared_ptr<AudioClip> clip;
    };
    // NaN fails every ordered comparison, so a plain check for seconds <= 0 would let it through
    // to the sample count.
    const Case cases[] = {
        {"negative tone", AudioClip::Tone("t", 440, -1)},
        {"nan sweep", AudioClip::Sweep("s", 100, 200, nan, 0.5f)},
        {"zero noise", AudioClip::Noise("n", 0, 0.5f)},
        {"negative notes", AudioClip::Melody("m", {{440, -0.5f}, {0, -1}}, 0.5f)},
        {"negative silence", AudioClip::Silence("q", -2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(c.clip->samples.empty());
        EXPECT_EQ(c.clip->Length(), 0);
    }

    AudioClip noRate;
    noRate.sampleRate = 0;
    noRate.samples.assign(100, 0);
    // Samples without a rate have no duration; the length must be 0 and not the result of a
    // division by zero.
    EXPECT_EQ(noRate.Length(), 0);
}

}  // namespace
