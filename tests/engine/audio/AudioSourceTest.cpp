/*
 * Checks which calls an AudioSource makes on the audio backend, and when. A source has one main
 * voice, started by Play or PlayDelayed, and any number of one-shots beside it. Take returns the
 * calls recorded so far as text and empties the record, so each comparison sees only what happened
 * since the last one. Tests with a case table restart the engine per row, which keeps voices and
 * counts from carrying over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTest.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using audiotest::Lines;
using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::LogLevel;

namespace {

class AudioSourceTest : public audiotest::AudioTest {};

TEST_F(AudioSourceTest, PlayRestartsTheMainVoiceAndOneShotsPlayBesideIt) {
    AudioSource* source = MakeSource(music, true, 0.8f);
    source->Play();
    // The one-shot's own volume is multiplied by that of the source: 0.5 * 0.8 gives 0.4.
    source->PlayOneShot(jump, 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Take(), (Lines{"play music 0.8 loop", "play jump 0.4"}));

    source->Play();  // the one-shot is left alone
    EXPECT_EQ(Take(), (Lines{"stop music", "play music 0.8 loop"}));

    // Stop ends the one-shots as well, whereas Play replaces only the main voice.
    source->Stop();
    EXPECT_EQ(Take(), (Lines{"stop music", "stop jump"}));
    EXPECT_FALSE(source->IsPlaying());
    Step();
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(AudioSourceTest, VoicesEndAfterTheirClipLength) {
    struct Case {
        const char* label;
        bool loop;
        bool oneShot;
        bool playingAfter;
    };
    const Case cases[] = {
        {"main voice", false, false, false},
        {"looping main voice", true, false, true},
        {"one-shot", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RestartEngine();
        AudioSource* source = MakeSource(jump, c.loop);
        if (c.oneShot) {
            source->PlayOneShot(jump);
        } else {
            source->Play();
        }
        // Stops one frame short of the clip's end, so the next Step is the one that must end the
        // voice.
        Simulate(jump->Length() - STEP);
        EXPECT_TRUE(source->IsPlaying());
        Step();
        EXPECT_EQ(source->IsPlaying(), c.playingAfter);
        // Runs on to show that a loop keeps going and that an ended voice does not start again.
        Simulate(3);
        EXPECT_EQ(source->IsPlaying(), c.playingAfter);
    }
}

TEST_F(AudioSourceTest, DelayedPlayCountsRealTimeEvenWhilePaused) {
    engine::GameTime::SetScale(0);
    AudioSource* source = MakeSource(jump);
    source->PlayDelayed(0.25f);
    // With a time scale of 0 a delay in game time would never run out. One frame before the
    // quarter second nothing has started, and the next frame starts it.
    Simulate(0.25 - STEP);
    EXPECT_EQ(PlayCount(), 0);
    EXPECT_FALSE(source->IsPlaying());
    Step();
    EXPECT_EQ(Take(), (Lines{"play jump 1"}));
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, LaterCallsCancelADelayedPlay) {
    struct Case {
        const char* label;
        std::function<void(AudioSource&)> then;
        int playsAfterHalfASecond;
    };
    const Case cases[] = {
        {"stop", [](AudioSource& s) { s.Stop(); }, 0},
        {"play now", [](AudioSource& s) { s.Play(); }, 1},
        {"disable", [](AudioSource& s) { s.SetEnabled(false); }, 0},
        {"deactivate", [](AudioSource& s) { s.Owner().SetActive(false); }, 0},
        {"delay again", [](AudioSource& s) { s.PlayDelayed(0.1f); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RestartEngine();
        AudioSource* source = MakeSource(jump);
        source->PlayDelayed(0.25f);
        // One frame passes first, so the later call meets a delay that is already counting.
        Step();
        c.then(*source);
        // Switched on again, a source that had merely paused its delay would still play within the
        // next half second. The count of 0 shows that the delay was dropped.
        if (!source->Enabled()) source->SetEnabled(true);
        if (!source->Owner().ActiveSelf()) source->Owner().SetActive(true);
        Simulate(0.5);
        EXPECT_EQ(PlayCount(), c.playsAfterHalfASecond);
    }
}

TEST_F(AudioSourceTest, MuteSilencesPlayingVoicesAndRestoresTheirVolumes) {
    AudioSource* source = MakeSource(music, true, 0.6f);
    source->Play();
    source->PlayOneShot(jump, 0.5f);
    // Voices are listed in the order they were started, so index 1 is the one-shot. It stays valid
    // to the end of the test, while the music gets a new voice from the second Play.
    const std::vector<int> voices = PlayedVoices();
    Take();

    source->SetMute(true);  // heard at once, not next frame
    EXPECT_EQ(Take(), (Lines{"volume music 0", "volume jump 0"}));
    // A muted Play still starts a voice, at volume 0, so that unmuting has something to restore.
    source->Play();
    EXPECT_EQ(Take(), (Lines{"stop music", "play music 0 loop"}));
    source->SetMute(false);
    EXPECT_EQ(Take(), (Lines{"volume music 0.6", "volume jump 0.3"}));

    // Plain field changes are picked up by the next frame.
    source->mute = true;
    Step();
    EXPECT_EQ(Take(), (Lines{"volume music 0", "volume jump 0"}));
    source->mute = false;
    source->volume = 0.2f;
    // The one-shot keeps its own factor of 0.5 apart from the source volume, so 0.2 gives 0.1. The
    // frame after this one makes no calls because nothing has changed.
    Step();
    EXPECT_EQ(Take(), (Lines{"volume music 0.2", "volume jump 0.1"}));
    Step();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_FLOAT_EQ(Backend().VolumeOf(voices[1]), 0.1f);
}

TEST_F(AudioSourceTest, PlayOnStartPlaysOnceWhenFirstEnabledOrOnItsFirstFrame) {
    // Decides whether the fields are filled in before the source is first enabled or only after
    // Add has enabled it, and whether Play or Stop is called by hand before the first frame.
    enum class Setup { BeforeEnable, AfterAdd, AfterAddThenPlay, AfterAddThenStop };
    struct Case {
        const char* label;
        Setup setup;
        bool playOnStart;
        bool withClip;
        int playsAtOnce;
        int playsAfterAFrame;
    };
    const Case cases[] = {
        {"set before enable", Setup::BeforeEnable, true, true, 1, 1},
        {"off", Setup::BeforeEnable, false, true, 0, 0},
        {"no clip", Setup::BeforeEnable, true, false, 0, 0},
        {"clip set after Add", Setup::AfterAdd, true, true, 0, 1},
        {"off, clip set after Add", Setup::AfterAdd, false, true, 0, 0},
        {"played by hand after Add", Setup::AfterAddThenPlay, true, true, 1, 1},
        {"stopped by hand after Add", Setup::AfterAddThenStop, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RestartEngine();
        GameObject* go = E().CreateObject("Speaker");
        // An inactive object delays the enabling of the source until its fields are set, so the
        // start happens inside SetActive(true). Otherwise the source is enabled with no clip yet,
        // and the start is left to the first frame.
        if (c.setup == Setup::BeforeEnable) go->SetActive(false);
        auto* source = go->Add<AudioSource>();
        source->playOnStart = c.playOnStart;
        source->loop = true;
        if (c.withClip) source->clip = music;
        go->SetActive(true);
        if (c.setup == Setup::AfterAddThenPlay) source->Play();
        // A Stop before the first frame also cancels the start that was still to come.
        if (c.setup == Setup::AfterAddThenStop) source->Stop();
        EXPECT_EQ(PlayCount(), c.playsAtOnce);
        Step();
        // The count is cumulative: a Play by hand stays at 1 because it takes the place of the
        // automatic start.
        EXPECT_EQ(PlayCount(), c.playsAfterAFrame);
        EXPECT_EQ(source->IsPlaying(), c.playsAfterAFrame > 0);

        source->SetEnabled(false);  // enabling again does not replay
        source->SetEnabled(true);
        Step();
        EXPECT_EQ(PlayCount(), c.playsAfterAFrame);
    }
}

TEST_F(AudioSourceTest, CopiesStartSilentAndOwnTheirVoices) {
    GameObject* prefab = E().assets.CreateTemplate("Radio");
    auto* templateSource = prefab->Add<AudioSource>();
    templateSource->clip = music;
    templateSource->loop = true;
    templateSource->volume = 0.5f;
    // The template itself stays silent although it is set to play; only its instances do.
    EXPECT_EQ(PlayCount(), 0);

    GameObject* first = E().Instantiate(*prefab);
    AudioSource* original = first->Get<AudioSource>();
    ASSERT_TRUE(original->IsPlaying());
    GameObject* second = E().Instantiate(*first);  // a live, playing original
    AudioSource* copy = second->Get<AudioSource>();
    EXPECT_EQ(Take(), (Lines{"play music 0.5 loop", "play music 0.5 loop"}));

    copy->Stop();
    // Exactly one call shows that the copy stopped a single voice, its own, and did not inherit
    // the original's.
    EXPECT_EQ(Backend().Calls().size(), 1u);
    EXPECT_TRUE(original->IsPlaying());
    EXPECT_FALSE(copy->IsPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsEveryVoice) {
    struct Case {
        const char* label;
        std::function<void(engine::Engine&, AudioSource&)> act;
    };
    const Case cases[] = {
        {"disable", [](engine::Engine&, AudioSource& s) { s.SetEnabled(false); }},
        {"deactivate", [](engine::Engine&, AudioSource& s) { s.Owner().SetActive(false); }},
        {"destroy source", [](engine::Engine& e, AudioSource& s) { e.Destroy(&s); }},
        {"destroy object", [](engine::Engine& e, AudioSource& s) { e.Destroy(&s.Owner()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RestartEngine();
        AudioSource* source = MakeSource(music, true, 1, true);
        source->PlayOneShot(jump);
        const std::vector<int> voices = PlayedVoices();
        Take();
        c.act(E(), *source);
        // Destroy gets a frame to take effect. From here on only the backend is asked, because the
        // source may no longer exist.
        Step();
        EXPECT_EQ(Take(), (Lines{"stop music", "stop jump"}));
        for (int voice : voices) EXPECT_FALSE(Backend().IsPlaying(voice));
    }
}

TEST_F(AudioSourceTest, MissingClipOrDisabledSourcePlaysNothing) {
    AudioSource* empty = MakeSource(nullptr);
    empty->Play();
    empty->PlayDelayed(0.1f);
    empty->PlayOneShot(nullptr);
    // This clip exists but has no samples, so the source passes it on and the backend answers with
    // 0, which is not counted as a playing voice.
    AudioSource* silent = MakeSource(AudioClip::Silence("nothing", 0));
    silent->Play();
    EXPECT_FALSE(silent->IsPlaying());
    // Long enough for the 0.1 s delay on the source without a clip to run out.
    Simulate(0.2);
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_EQ(PlayCount(), 1);  // only the empty clip reached the backend, and failed
    EXPECT_EQ(PlayedVoices(), std::vector<int>{0});
    EXPECT_FALSE(log.Has(LogLevel::Warning, "AudioSource"));

    AudioSource* disabled = MakeSource(music);
    disabled->SetEnabled(false);
    disabled->Play();
    disabled->PlayOneShot(jump);
    // The disabled source refuses both calls before they reach the backend, and unlike a missing
    // clip this is logged as a warning.
    EXPECT_EQ(PlayCount(), 1);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "disabled or inactive"));

    AudioSource loose;  // never attached to an object
    loose.clip = music;
    // With no owner there is no engine to play through, so Play and Stop must both return without
    // effect.
    loose.Play();
    loose.Stop();
    EXPECT_FALSE(loose.IsPlaying());
    EXPECT_EQ(PlayCount(), 1);
}

}  // namespace
