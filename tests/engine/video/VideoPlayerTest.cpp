/*
 * Plays clips through a VideoPlayer one engine step at a time and checks how playback ends, fails,
 * loops and is stopped. The fixture wires the player to a picture and a sound source on one
 * object, and its two listeners record how often and in which frame the player reported an end or
 * an error. Tests set a clip or a path, call Play, step the engine and then read those records.
 * The last two tests use the event list and the decoder on their own, without a player.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "support/SceneTestContext.h"

namespace {

// The asset directory macro must expand to a string literal, since it is joined to the file name
// at compile time.
const char* const REVIVE_CLIP = PARKOUR_ASSET_DIR "/video/revive.mp4";

class VideoTest : public testsupport::SceneTestContext {
protected:
    // Both listeners capture the fixture itself, so one set of counters serves the whole test; a
    // test that plays several times has to clear them between runs.
    VideoTest() {
        screen = E().CreateObject("Screen");
        player = screen->Add<engine::VideoPlayer>();
        picture = screen->Add<engine::RawImage>();
        speaker = screen->Add<engine::AudioSource>();
        // The source must not start by itself, so that a play call seen by the audio backend stems
        // from the player.
        speaker->playOnStart = false;
        player->picture = picture;
        player->ended.Subscribe([this](engine::VideoPlayer&) {
            ++ends;
            endFrame = E().time.frame;
        });
        player->failed.Subscribe([this](engine::VideoPlayer&, const std::string& why) {
            errors.push_back(why);
            errorFrame = E().time.frame;
        });
    }
    /// Steps while the player plays, at most `seconds` of real time.
    void RunOut(double seconds) {
        // The step limit turns a playback that never finishes into a failed expectation instead of
        // an endless loop.
        for (int i = 0; i < static_cast<int>(seconds / STEP) && player->IsPlaying(); ++i) Step();
    }
    engine::NullAudioBackend& Backend() {
        // The cast is to a reference, so a different backend type throws std::bad_cast here rather
        // than yielding null.
        return dynamic_cast<engine::NullAudioBackend&>(E().Get<engine::AudioSystem>().Backend());
    }

    engine::GameObject* screen = nullptr;
    engine::VideoPlayer* player = nullptr;
    engine::RawImage* picture = nullptr;
    engine::AudioSource* speaker = nullptr;
    int ends = 0;
    // Starts at -1, which no real frame number matches, until the first notification.
    long long endFrame = -1;
    long long errorFrame = -1;
    std::vector<std::string> errors;
};

TEST_F(VideoTest, TheShippedClipDecodesWholeOnTheUnscaledClockAndEndsOnce) {
    auto clip = engine::VideoClip::Load(REVIVE_CLIP, "Revive");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->width, 360);
    EXPECT_EQ(clip->height, 640);
    ASSERT_GT(clip->frameRate, 0);
    ASSERT_GT(clip->frameCount, 0);
    ASSERT_GT(clip->length, 0);
    EXPECT_NEAR(clip->length, 3, 0.1) << "the shipped revive clip lasts about 3 s";
    ASSERT_TRUE(clip->hasSound);

    player->clip = clip;
    player->playSound = true;
    ASSERT_TRUE(player->RouteTrack(0, speaker));
    EXPECT_FALSE(player->RouteTrack(1, speaker));
    // This must come before the first step: any step at normal scale would move the scaled clock,
    // which is expected to read exactly 0 at the end.
    engine::GameTime::SetScale(0);  // frozen game time must not hold the video back
    Step();
    const double start = E().time.realTime;
    const long long startFrame = E().time.frame;
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    // The extra second lets a late end still arrive, so lateness shows up in the duration check
    // below.
    RunOut(clip->length + 1);

    const double frame = 1 / clip->frameRate;
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(static_cast<double>(player->FramesShown()), static_cast<double>(clip->frameCount),
                1);
    // The end can be late by one picture and one engine step, because the player notices it only
    // while stepping.
    EXPECT_NEAR(E().time.realTime - start, clip->length, frame + STEP);
    EXPECT_EQ(E().time.time, 0) << "no scaled time passed";
    EXPECT_GT(endFrame, startFrame);
    EXPECT_EQ(picture->Width(), 360);
    EXPECT_EQ(picture->Height(), 640);
    // The revision grows once per shown picture, so a picture uploaded twice or skipped would
    // break the equality.
    EXPECT_EQ(picture->Revision(), static_cast<std::uint64_t>(player->FramesShown()));
    // Row 320, column 180 is the middle of the 360x640 picture. At four bytes per pixel the index
    // is 115380 * 4 + 2 = 461522, the blue byte.
    EXPECT_GT(picture->Pixels()[(320 * 360 + 180) * 4 + 2], 100) << "the picture is mostly blue";

    // The sound track went, whole and in the mixer's format, to the routed source.
    ASSERT_TRUE(speaker->clip);
    EXPECT_EQ(speaker->clip->sampleRate, engine::AudioClip::DEFAULT_SAMPLE_RATE);
    EXPECT_NEAR(speaker->clip->Length(), clip->length, 0.1);
    int plays = 0;
    for (const auto& call : Backend().Calls()) plays += call.op == "play" ? 1 : 0;
    EXPECT_EQ(plays, 1);

    // Steps well past the end to show that the finished player does not report it again.
    Step(300);
    EXPECT_EQ(ends, 1) << "one play, one end";
}

TEST_F(VideoTest, WhatCannotPlayFailsOnTheNextFrameNeverInsidePlay) {
    const std::filesystem::path corrupt = dataDir.Path() / "corrupt.mp4";
    {
        // The inner scope closes the stream, so the bytes are on disk before the player opens the
        // file.
        std::ofstream out(corrupt, std::ios::binary);
        std::string junk(4096, '\0');
        // The pattern is computed, not random, so every run decodes the same junk: 11, 48, 85 and
        // so on.
        for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 37 + 11);
        out << junk;
    }
    struct Case {
        const char* what;
        std::string path;
        bool active;
    };
    const Case cases[] = {
        {"no clip and no path", "", true},
        {"a missing file", (dataDir.Path() / "nothing-here.mp4").string(), true},
        {"a corrupt file", corrupt.string(), true},
        {"a network address", "http://127.0.0.1/revive.mp4", true},
        {"an inactive player", REVIVE_CLIP, false},
    };
    for (const Case& c : cases) {
        errors.clear();
        ends = 0;
        screen->SetActive(true);
        player->path = c.path;
        screen->SetActive(c.active);
        player->Play();
        // Play must return before the listener hears of a failure, so callers are not re-entered
        // from inside their own call.
        EXPECT_TRUE(errors.empty()) << c.what;
        const long long playFrame = E().time.frame;
        // The second step gives a repeated notification the chance to appear; the failure itself
        // belongs to the first step, for example frame 13 after a Play in frame 12.
        Step(2);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errorFrame, playFrame + 1) << c.what;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(errors[0].rfind("VideoPlayer: ", 0), 0u) << c.what;
        EXPECT_EQ(ends, 0) << c.what;
        EXPECT_FALSE(player->IsPlaying()) << c.what;
    }
}

TEST_F(VideoTest, AClipPlayedByPathOpensItsFileOnceAndPlaysWhole) {
    // A copy of its own: tests running beside this one open the shipped clip too.
    const std::filesystem::path clip = dataDir.Path() / "revive-copy.mp4";
    std::filesystem::copy_file(REVIVE_CLIP, clip);
    // Non-blocking mode makes read return -1 once the queue is empty, which ends the loop below
    // instead of hanging it.
    const int watcher = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    // Closes are watched too: the kernel merges back-to-back events that are alike.
    ASSERT_GE(inotify_add_watch(watcher, clip.c_str(), IN_OPEN | IN_CLOSE), 0);
    player->path = clip.string();
    player->Play();
    // The queue is drained before any step, so the one open has to happen inside Play itself.
    int opens = 0;
    // The buffer is read as inotify_event records and therefore needs their alignment.
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watcher, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            opens += (event->mask & IN_OPEN) != 0;
            // Records vary in size: the fixed header is followed by len bytes of name, so the next
            // one starts after both.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watcher);
    EXPECT_EQ(opens, 1);
    RunOut(30);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoTest, TheWatchdogFailsAPlaybackThatOverrunsTheClipsLength) {
    auto clip = engine::VideoClip::Load(REVIVE_CLIP);
    ASSERT_TRUE(clip);
    clip->length = 0.5;  // says less than the file holds: the pictures run on past 2.5 s
    player->clip = clip;
    player->Play();
    const double start = E().time.realTime;
    RunOut(10);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("watchdog"), std::string::npos);
    // The limit is the claimed 0.5 s plus the grace period. The tolerance of two steps allows for
    // the watchdog being checked once per frame.
    EXPECT_NEAR(E().time.realTime - start, 0.5 + engine::VideoPlayer::WATCHDOG_GRACE, 2 * STEP);
    EXPECT_EQ(ends, 0);
}

TEST_F(VideoTest, ALoopingClipEndsEachPassUntilStoppedAndListenersCanLeave) {
    auto clip = engine::VideoClip::Load(REVIVE_CLIP);
    ASSERT_TRUE(clip);
    player->clip = clip;
    player->looping = true;
    int laterEnds = 0;
    const auto id = player->ended.Subscribe([&](engine::VideoPlayer&) { ++laterEnds; });
    player->Play();
    // Two and a half seconds short of a third end: with a clip of about 3 s this stops near 6.5 s,
    // after the ends near 3 s and 6 s.
    Simulate(clip->length * 2 + 0.5);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(errors.empty()) << "a loop resets the watchdog";
    player->ended.Unsubscribe(id);
    Simulate(clip->length);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(laterEnds, 2) << "a listener that left hears nothing more";
    player->Stop();
    // Runs longer than a whole pass, so a player that kept looping would report a fourth end.
    Simulate(clip->length + 1);
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(errors.empty()) << "a stop notifies nobody";
}

TEST_F(VideoTest, NotificationsSkipListenersRemovedOnTheWayOrWhoseOwnerIsGone) {
    engine::VideoEvent<int> event;
    std::vector<std::string> heard;
    // Declared before the first listener, which captures it by reference; the real id is known
    // only after the second subscription.
    engine::VideoEvent<int>::Id second = 0;
    event.Subscribe([&](int) {
        heard.push_back("first");
        event.Unsubscribe(second);
    });
    second = event.Subscribe([&](int) { heard.push_back("second"); });
    engine::GameObject* owner = E().CreateObject("Owner");
    // This subscription is tied to a component, so it lapses when that component's object is
    // destroyed, without an Unsubscribe.
    event.Subscribe(*owner->Add<engine::AudioSource>(), [&](int) { heard.push_back("owned"); });
    event.Invoke(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "owned"}));
    E().Destroy(owner);
    Step();
    heard.clear();
    // The first listener now removes an id that is already gone, which must have no effect.
    event.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(VideoDecoderTest, ConvertingAPictureWritesExactlyItsOwnBytes) {
    std::string error;
    auto decoder = engine::VideoDecoder::Open(REVIVE_CLIP, error);
    ASSERT_TRUE(decoder) << error;
    const engine::VideoInfo& info = decoder->Info();
    const size_t size = static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 4;
    // The scaler's vector code would run past a line width like 360: keep a guard after it.
    std::vector<std::uint8_t> buffer(size + 256, 0xAB);
    // Starts at -1 so that the time 0 expected below proves the decoder wrote it.
    double at = -1;
    ASSERT_EQ(decoder->Next(at, error), engine::VideoDecoder::Result::Picture) << error;
    EXPECT_EQ(at, 0);
    decoder->ConvertTo(buffer.data());
    for (size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAB) << "byte " << i;
    EXPECT_EQ(buffer[size - 1], 255) << "the last pixel is opaque";
}

}  // namespace
