/*
 * Runs the real SDL mixer backend on SDL's dummy driver, so no sound card is needed. Each test
 * opens its own mixer through OpenDummy and skips with the logged reason when that fails. Most
 * checks follow voice ids: a positive id is a playing voice, 0 is a refused play, and an id must
 * go dead for good once its voice stops. The last test hands the mixer to the audio system and
 * drives it through a source.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerBackend.h"
#include "support/SceneTestContext.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::LogLevel;
using engine::SdlMixerBackend;

namespace {

class SdlMixerBackendTest : public testsupport::SceneTestContext {
protected:
    /// The mixer on SDL's dummy driver, or null after a skip when this machine has none.
    std::unique_ptr<SdlMixerBackend> OpenDummy() {
        // Has to be set before Open, because SDL picks its driver when audio is initialised. The 1
        // replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto backend = SdlMixerBackend::Open();
        if (!backend) {
            reason = log.Lines().empty() ? "no reason logged" : log.Lines().back().text;
        }
        return backend;
    }

    std::string reason;
    std::shared_ptr<AudioClip> tone = AudioClip::Tone("tone", 440, 2);
};

TEST_F(SdlMixerBackendTest, PlaysAdjustsAndStopsVoices) {
    auto backend = OpenDummy();
    if (!backend) GTEST_SKIP() << reason;

    const int voice = backend->Play(tone, 0.5f, false);
    ASSERT_GT(voice, 0);
    EXPECT_TRUE(backend->IsPlaying(voice));
    backend->SetVolume(voice, 2);
    backend->Update(STEP);
    backend->Stop(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));

    // Other rates are converted on the way in.
    auto low = AudioClip::Tone("low", 220, 1);
    low->sampleRate = 22050;
    const int lowVoice = backend->Play(low, 1, true);
    EXPECT_GT(lowVoice, 0);
    EXPECT_TRUE(backend->IsPlaying(lowVoice));

    EXPECT_EQ(backend->Play(nullptr, 1, false), 0);
    // A missing clip and a clip of no length both give 0, and neither may log a warning.
    EXPECT_EQ(backend->Play(AudioClip::Silence("empty", 0), 1, false), 0);
    EXPECT_FALSE(log.Has(LogLevel::Warning, "audio"));
}

TEST_F(SdlMixerBackendTest, AStaleVoiceIdNeverReachesAReusedChannel) {
    auto backend = OpenDummy();
    if (!backend) GTEST_SKIP() << reason;

    // Looping voices do not run out, so only Stop can free the channel.
    const int first = backend->Play(tone, 1, true);
    backend->Stop(first);
    const int second = backend->Play(tone, 1, true);  // takes the freed channel
    EXPECT_NE(first, second);
    backend->Stop(first);
    backend->SetVolume(first, 0);
    EXPECT_FALSE(backend->IsPlaying(first));
    EXPECT_TRUE(backend->IsPlaying(second));
}

TEST_F(SdlMixerBackendTest, RunningOutOfChannelsFailsSoftly) {
    auto backend = OpenDummy();
    if (!backend) GTEST_SKIP() << reason;

    std::vector<int> voices;
    // Every voice loops, so the channels stay taken while the loop fills them. One more play then
    // gets 0, and stopping any single voice makes room again.
    for (int i = 0; i < SdlMixerBackend::CHANNELS; ++i) {
        voices.push_back(backend->Play(tone, 1, true));
        ASSERT_GT(voices.back(), 0);
    }
    EXPECT_EQ(backend->Play(tone, 1, true), 0);
    backend->Stop(voices[7]);
    EXPECT_GT(backend->Play(tone, 1, true), 0);
}

TEST_F(SdlMixerBackendTest, OnlyOneMixerIsOpenAtATime) {
    auto backend = OpenDummy();
    if (!backend) GTEST_SKIP() << reason;

    // While the first mixer lives, a second Open gives null and a warning. Resetting the first has
    // to release the device, or the last Open would fail too.
    EXPECT_EQ(SdlMixerBackend::Open(), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "already open"));
    backend.reset();
    EXPECT_NE(SdlMixerBackend::Open(), nullptr);
}

TEST_F(SdlMixerBackendTest, DrivesSourcesThroughTheAudioSystem) {
    auto backend = OpenDummy();
    if (!backend) GTEST_SKIP() << reason;

    auto& audio = E().Get<engine::AudioSystem>();
    audio.SetBackend(std::move(backend));
    engine::GameObject* go = E().CreateObject("Speaker");
    auto* source = go->Add<AudioSource>();
    source->clip = tone;
    source->loop = true;
    source->playOnStart = false;
    source->Play();
    source->PlayOneShot(AudioClip::Noise("hit", 1));
    Step();
    EXPECT_TRUE(source->IsPlaying());
    audio.SetMasterMuted(true);
    // The looping tone would never end by itself, so its silence shows that destroying the object
    // stopped it. Destruction waits for the end of the frame, hence the Step before asking.
    E().Destroy(go);
    Step();
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_FALSE(audio.IsPlaying(2));
}

}  // namespace
