// The run's opening: the runner held until the cue, the camera hand-over, the music, and the
// director gone afterwards, all on the sequence's scaled clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "IntroFixture.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/prefs/Prefs.h"

namespace {

using engine::Vec3;

// Drives the intro director through whole frames and checks what the cast looks like after each
// one. Trace records a Sample per frame, FirstFrameFrom turns that record into the frame where a
// state settles, and the fixture's CueFrame gives the frame expected for a time in the sequence.
// Times count from the director's third frame, and the later cues shift by the hold, which is the
// intro clip's length or 2 s without a clip. Tests that need several runs restart the engine and
// rebuild the cast for each.
class IntroDirectorTest : public IntroFixture {
protected:
    struct Sample {
        bool runnerEnabled;
        int introPriority;
        bool introActive;
        bool gameLive;
        bool musicPlaying;
        bool directorThere;
    };
    /// Runs `frames` frames and samples the cast after each; sample i is frame i + 1.
    std::vector<Sample> Trace(int frames) {
        std::vector<Sample> out;
        for (int i = 0; i < frames; ++i) {
            Step();
            // The director is looked up afresh because it removes itself during the trace, which
            // would leave the fixture's pointer dangling. The runner, the intro camera and the
            // music are read through their pointers, so they must outlive the trace.
            out.push_back({runner->Enabled(), introCam->priority, introCam->Owner().ActiveSelf(),
                           Brain().LiveCamera() == gameCam, music->IsPlaying(),
                           E().FindFirst<IntroDirector>() != nullptr});
        }
        return out;
    }
    /// The first frame (1-based) from which `field` holds for good, or -1.
    template <class F>
    static int FirstFrameFrom(const std::vector<Sample>& trace, F field) {
        // A false sample after a true one clears the result, so a state that flickers is not taken
        // for a settled one: false, true, false, true, true gives 4, not 2. A field that ends
        // false gives -1.
        int first = -1;
        for (size_t i = 0; i < trace.size(); ++i) {
            if (!field(trace[i]))
                first = -1;
            else if (first < 0)
                first = static_cast<int>(i) + 1;
        }
        return first;
    }
};

TEST_F(IntroDirectorTest, TheTimelineHoldsTheRunnerThenHandsOverAndRemovesItself) {
    struct Case {
        const char* what;
        bool source;
        float clipSeconds;  // 0: no clip
        double hold;
    };
    const Case cases[] = {
        {"no intro sound", false, 0, 2},
        {"a source without a clip", true, 0, 2},
        {"a 3.5 s clip", true, 3.5f, 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartEngine();
        // The fixture's pointers belong to the engine that was just replaced, so the cast must be
        // rebuilt before anything uses them.
        BuildCast();
        if (c.source) {
            AddIntroSound(c.clipSeconds > 0 ? engine::AudioClip::Tone("Intro", 660, c.clipSeconds)
                                            : nullptr);
        }
        const double L = c.hold;
        // Ten frames past the director's removal are traced as well, so that a state falling back
        // after its cue would still be seen.
        const std::vector<Sample> trace = Trace(CueFrame(3.0 + L) + 10);

        // With the 3.5 s clip the runner's cue lands 3.8 s into the sequence, against 2.3 s for
        // the two cases that hold for 2 s.
        EXPECT_EQ(FirstFrameFrom(trace, [](const Sample& s) { return s.runnerEnabled; }),
                  CueFrame(0.3 + L))
            << "disabled from the first frame until the cue, then on for good";
        // The fixture gives both cameras priority 1, so 20 here and the game camera's 10 below are
        // set during the intro.
        EXPECT_EQ(trace.front().introPriority, 20);
        EXPECT_FALSE(trace.front().gameLive) << "the intro shot comes first";
        EXPECT_EQ(FirstFrameFrom(trace, [](const Sample& s) { return s.introPriority == 0; }),
                  CueFrame(0.9 + L));
        // The game camera goes live in the same frame in which the intro camera's priority falls
        // to 0; no extra frame is allowed between the two.
        EXPECT_EQ(FirstFrameFrom(trace, [](const Sample& s) { return s.gameLive; }),
                  CueFrame(0.9 + L));
        // The intro camera's object stays active for 1.6 s after the hand-over, just longer than
        // the 1.5 s blend checked below.
        EXPECT_EQ(FirstFrameFrom(trace, [](const Sample& s) { return !s.introActive; }),
                  CueFrame(2.5 + L));
        const int musicFrom = FirstFrameFrom(trace, [](const Sample& s) { return s.musicPlaying; });
        EXPECT_NEAR(musicFrom, CueFrame(2.8 + L), 2) << "started 0.3 s after its cue";
        EXPECT_EQ(FirstFrameFrom(trace, [](const Sample& s) { return !s.directorThere; }),
                  CueFrame(3.0 + L));
        EXPECT_EQ(gameCam->priority, 10);
        EXPECT_EQ(Brain().defaultBlend.style, engine::CameraBlend::Style::EaseInOut);
        EXPECT_FLOAT_EQ(Brain().defaultBlend.time, 1.5f);
        EXPECT_NE(runnerObject->Get<PlayerController>(), nullptr) << "only the director goes";
    }
}

TEST_F(IntroDirectorTest, TheCuesKeepTheirTimesAtAnyFrameRate) {
    for (double step : {1.0 / 30, 1.0 / 60, 1.0 / 144, 1.0 / 200}) {
        SCOPED_TRACE(step);
        RestartEngine();
        BuildCast();
        double sequenceStart = 0, runStart = 0, removed = 0;
        // Zero stands for "not seen yet" in all three times. The frame limit only ends a run whose
        // director never goes: the finest step, 1/200 s, needs about 1000 frames for the 5 s
        // sequence.
        for (int frame = 1; frame < 2000 && removed == 0; ++frame) {
            E().Frame(step);
            const double now = E().time.time;
            if (frame == 3) sequenceStart = now;
            if (runStart == 0 && runner->Enabled()) runStart = now;
            if (!E().FindFirst<IntroDirector>()) removed = now;
        }
        // A cue can only land on a frame, so it may be up to one step late. The expected times are
        // the 2 s hold plus 0.3 s for the runner and plus 3 s for the removal.
        EXPECT_NEAR(runStart - sequenceStart, 2.3, step + 1e-6);
        EXPECT_NEAR(removed - sequenceStart, 5.0, step + 1e-6) << "no rounding piles up";
    }
}

TEST_F(IntroDirectorTest, BothCharactersIdleUntilTheCueThenRun) {
    // Stops one frame short of the runner's cue, the last moment at which both must still be idle.
    Step(CueFrame(0.3 + 2) - 1);
    EXPECT_TRUE(RunnerAnimator()->IsInState("Idle"));
    EXPECT_TRUE(OrselaAnimator()->IsInState("Idle"));
    Step(60);
    EXPECT_TRUE(RunnerAnimator()->IsInState("Run"));
    EXPECT_TRUE(OrselaAnimator()->IsInState("Run"));
}

TEST_F(IntroDirectorTest, TheCamerasArePlacedAtTheFirstFrame) {
    gameCam->Owner().SetActive(false);
    director->gameCam = gameCam;  // a camera set in the field may start inactive
    Step();
    // The midpoint between the runner at z = 2 and Orsela at z = -6. The intro camera stands 12 to
    // the side and 4 up from it, at (12, 4, -2).
    const Vec3 mid{0, 0, -2};
    EXPECT_EQ(introCam->Xform().Position(), (mid + Vec3{12, 4, 0}));
    EXPECT_FLOAT_EQ(introCam->fieldOfView, 80);
    const Vec3 aim = (mid + Vec3{0, 1.5f, 0} - introCam->Xform().Position()).Normalized();
    // Both vectors have unit length, so a dot product of 1 means the camera looks straight at the
    // point 1.5 above the midpoint.
    EXPECT_NEAR(introCam->Xform().Forward().Dot(aim), 1, 1e-5f);
    EXPECT_TRUE(gameCam->Owner().ActiveSelf());
    EXPECT_EQ(gameCam->trackingTarget.Get(), &runnerObject->transform);
    EXPECT_EQ(gameFollow->followOffset, (Vec3{0, 2.5f, -5}));
}

TEST_F(IntroDirectorTest, TheSoundSettingMutesTheMusicAtBothPointsButItStillStarts) {
    struct Case {
        int stored;  // -1: never stored
        bool muted;
    };
    // A setting never stored counts as on, and a stored one only when it is exactly 1, so 2 mutes
    // just as 0 does.
    for (const Case c : {Case{-1, false}, Case{1, false}, Case{0, true}, Case{2, true}}) {
        SCOPED_TRACE(c.stored);
        RestartEngine();
        BuildCast();
        if (c.stored >= 0) engine::Prefs::SetInt("BGM_On", c.stored);
        music->mute = !c.muted;  // the opposite, so each write shows
        Step();
        EXPECT_EQ(music->mute, c.muted) << "at the first frame";
        // Undoes the first write, so the check below can pass only if the mute is written a second
        // time when the music starts.
        music->mute = !c.muted;
        Step(CueFrame(2.8 + 2) + 2);
        EXPECT_EQ(music->mute, c.muted) << "when the music starts";
        EXPECT_TRUE(music->IsPlaying());
    }
}

TEST_F(IntroDirectorTest, APauseStopsTheTimelineButNotTheTwoFrameDelay) {
    engine::GameTime::SetScale(0);
    Step(144);  // a paused second: only the frame-counted delay moves on
    engine::GameTime::SetScale(1);
    std::vector<Sample> trace = Trace(CueFrame(0.3 + 2) + 5);
    const int enabledAt =
        144 + FirstFrameFrom(trace, [](const Sample& s) { return s.runnerEnabled; });
    // The cue lies CueFrame - 3 frames after the sequence's start. Since the start fell inside the
    // pause, that whole count runs from the first unpaused frame, three frames sooner than if the
    // delay had waited too.
    EXPECT_EQ(enabledAt, 144 + CueFrame(0.3 + 2) - 3)
        << "the sequence began during the pause, at frame 3, and waited there";
}

TEST_F(IntroDirectorTest, MissingPiecesSkipTheirStepsAndTheDirectorStillGoes) {
    for (engine::GameObject* go : {runnerObject, orsela, &introCam->Owner()}) {
        go->SetActive(false);  // lookups see active objects only
    }
    // The run music goes missing as well, so the sequence has to pass its music step without a
    // source.
    director->bgmAudioSource = nullptr;
    Step(CueFrame(3.0 + 2) + 1);
    EXPECT_EQ(E().FindFirst<IntroDirector>(), nullptr);
    EXPECT_EQ(Brain().LiveCamera(), gameCam) << "without the intro camera the game one shows";
}

TEST_F(IntroDirectorTest, ACameraDestroyedMidwayReadsAsMissing) {
    // Still inside the 2 s hold, so both cameras are gone before the hand-over at 2.9 s would
    // touch them.
    Step(CueFrame(0.5));
    E().Destroy(&introCam->Owner());
    E().Destroy(&gameCam->Owner());
    Step(CueFrame(3.0 + 2));
    EXPECT_EQ(E().FindFirst<IntroDirector>(), nullptr);
    EXPECT_TRUE(runner->Enabled());
}

TEST_F(IntroDirectorTest, TheTwoFrameDelayPicksUpAReplacedModelsAnimator) {
    Step();
    // After one frame the director already holds the first model's animator; without a second
    // lookup that reference would be stale once the model is destroyed.
    EXPECT_EQ(IntroDirectorProbe::PlayerAnimator(*director).Get(), RunnerAnimator());
    E().Destroy(runnerModel);
    engine::GameObject* swapped = E().Instantiate(
        *scenes::CharacterTemplates(E(), scenes::CharacterUse::Run)[1], &runnerObject->transform);
    // These two frames bring the director to its third, where the sequence starts, and by then it
    // must have found the new model's animator.
    Step(2);
    EXPECT_EQ(IntroDirectorProbe::PlayerAnimator(*director).Get(),
              swapped->Get<engine::Animator>());
    EXPECT_TRUE(swapped->Get<engine::Animator>()->IsInState("Idle"));
}

}  // namespace
