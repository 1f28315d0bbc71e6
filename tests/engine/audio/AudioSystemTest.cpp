/*
 * Checks the audio system against the silent backend, whose call record stands in for sound.
 * Voices start in two ways, from sources that play as they are enabled and from PlayAtPoint, and
 * the tests read back the ids and volumes that reached the backend. Take empties that record, so
 * voice ids have to be read with PlayedVoices before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTest.h"
#include "engine/audio/NullAudioBackend.h"

using audiotest::Lines;
using engine::AudioSource;
using engine::NullAudioBackend;
using engine::Vec3;

namespace {

class AudioSystemTest : public audiotest::AudioTest {};

TEST_F(AudioSystemTest, PlayAtPointIsAOneShotAndIgnoresAMissingClip) {
    EXPECT_EQ(Audio().PlayAtPoint(nullptr, Vec3{1, 2, 3}), 0);
    const int voice = Audio().PlayAtPoint(jump, Vec3{1, 2, 3}, 0.3f);
    EXPECT_GT(voice, 0);
    EXPECT_EQ(Take(), (Lines{"play jump 0.3"}));
    // The clip lasts 0.5 s, so this stops one step short of its end and the next Step finishes the
    // voice.
    Simulate(jump->Length() - STEP);
    EXPECT_TRUE(Audio().IsPlaying(voice));
    Step();
    EXPECT_FALSE(Audio().IsPlaying(voice));
}

TEST_F(AudioSystemTest, MasterMuteSilencesEverythingAndKeepsEachVolume) {
    AudioSource* loud = MakeSource(music, true, 0.8f, true);
    AudioSource* quiet = MakeSource(music, true, 0.5f, true);
    quiet->SetMute(true);
    const int point = Audio().PlayAtPoint(music, Vec3{}, 0.3f);
    const std::vector<int> voices = PlayedVoices();  // loud, quiet, point

    Audio().SetMasterMuted(true);
    EXPECT_TRUE(Audio().MasterMuted());
    for (int voice : voices) EXPECT_EQ(Backend().VolumeOf(voice), 0);
    const int late = Audio().PlayAtPoint(music, Vec3{}, 0.4f);
    // A voice started under the mute has to reach the backend at volume 0 from its first call.
    EXPECT_EQ(Backend().Calls().back().volume, 0);
    loud->volume = 0.9f;  // a change while muted must not leak through
    Step();
    EXPECT_EQ(Backend().VolumeOf(voices[0]), 0);

    Audio().SetMasterMuted(false);
    EXPECT_FLOAT_EQ(Backend().VolumeOf(voices[0]), 0.9f);
    EXPECT_EQ(Backend().VolumeOf(voices[1]), 0);  // still muted on its own
    EXPECT_FLOAT_EQ(Backend().VolumeOf(voices[2]), 0.3f);
    EXPECT_FLOAT_EQ(Backend().VolumeOf(PlayedVoices().back()), 0.4f);
    EXPECT_TRUE(Audio().IsPlaying(point));
    EXPECT_TRUE(Audio().IsPlaying(late));
}

TEST_F(AudioSystemTest, SwappingTheBackendLeavesOldVoiceIdsDead) {
    AudioSource* before = MakeSource(music, true, 1, true);
    ASSERT_TRUE(before->IsPlaying());

    Audio().SetBackend(std::make_unique<NullAudioBackend>());
    EXPECT_FALSE(before->IsPlaying());
    // The fresh backend numbers its voices from 1 again, like the one before.
    AudioSource* after = MakeSource(music, true, 1, true);
    // Both sources now hold voice id 1, so a Stop that went by the number alone would silence
    // `after`.
    ASSERT_EQ(PlayedVoices(), std::vector<int>{1});
    Take();
    before->Stop();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_TRUE(after->IsPlaying());

    // A null backend is replaced by a NullAudioBackend, so Backend() still has something to
    // return.
    Audio().SetBackend(nullptr);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(&Audio().Backend()), nullptr);
    EXPECT_FALSE(after->IsPlaying());
}

}  // namespace
