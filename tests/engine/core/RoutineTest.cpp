/*
 * Checks in which frame each kind of wait lets a coroutine go on, and what ends a routine early. A
 * Runner component records progress in its stage field; the tests start one of its routines, step
 * the engine and read the stage. The engine's count of live routines shows whether finished and
 * stopped ones are gone.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "support/SceneTestContext.h"

using engine::Component;
using engine::GameObject;
using engine::Routine;

namespace {

class RoutineTest : public testsupport::SceneTestContext {};

/// Runs one routine made by `make` and counts how far it got.
class Runner : public Component {
public:
    int stage = 0;
    Routine Scaled(double seconds) {
        stage = 1;
        co_await engine::WaitSeconds(seconds);
        stage = 2;
    }
    Routine Real(double seconds) {
        stage = 1;
        co_await engine::WaitRealSeconds(seconds);
        stage = 2;
    }
    Routine Frames(int n) {
        stage = 1;
        co_await engine::WaitFrames(n);
        stage = 2;
        co_await engine::NextFrame();
        stage = 3;
    }
    Routine Until(const bool* flag) {
        co_await engine::WaitUntil([flag] { return *flag; });
        stage = 2;
    }
    Routine Forever() {
        for (;;) {
            ++stage;
            co_await engine::NextFrame();
        }
    }
};

TEST_F(RoutineTest, StartsAtOnceAndWaitsFrames) {
    auto* r = E().CreateObject("R")->Add<Runner>();
    r->StartRoutine(r->Frames(2));
    EXPECT_EQ(r->stage, 1) << "a routine runs up to its first wait when started";
    Step();
    EXPECT_EQ(r->stage, 1);
    Step();
    EXPECT_EQ(r->stage, 2);
    // The second wait began in the frame that ended the first, so stage 3 takes one more step.
    Step();
    EXPECT_EQ(r->stage, 3);
    EXPECT_EQ(E().routines.Count(), 0u);
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroRealWaitsRun) {
    struct Case {
        float scale;
        bool real;
        bool doneAfterOneSecond;
    };
    // At scale 0.5 one second of frames adds only half a second of scaled time, so that wait must
    // still be pending. Each case reads a new Runner, so routines left waiting by earlier cases do
    // not matter.
    for (const Case& c : {Case{1, false, true}, Case{0, false, false}, Case{1, true, true},
                          Case{0, true, true}, Case{0.5f, false, false}}) {
        auto* r = E().CreateObject("R")->Add<Runner>();
        E().time.scale = c.scale;
        r->StartRoutine(c.real ? r->Real(1.0) : r->Scaled(1.0));
        Simulate(1.0 + STEP);  // one second of frames after the start frame
        EXPECT_EQ(r->stage == 2, c.doneAfterOneSecond)
            << "scale " << c.scale << (c.real ? " real" : " scaled");
        E().time.scale = 1;
    }
}

TEST_F(RoutineTest, ScaledWaitResumesInFirstFrameReachingDuration) {
    auto* r = E().CreateObject("R")->Add<Runner>();
    Step();
    r->StartRoutine(r->Scaled(10 * STEP));
    // Nine frames give 9 * STEP, one short of the wait, and the tenth completes it; rounding in
    // the summed time must not push the resume to an eleventh.
    Step(9);
    EXPECT_EQ(r->stage, 1);
    Step();
    EXPECT_EQ(r->stage, 2);
}

TEST_F(RoutineTest, EndsWithOwnerDestroyOrDeactivationOrStop) {
    GameObject* a = E().CreateObject("A");
    auto* ra = a->Add<Runner>();
    ra->StartRoutine(ra->Forever());
    auto* rb = E().CreateObject("B")->Add<Runner>();
    rb->StartRoutine(rb->Forever());
    auto* rc = E().CreateObject("C")->Add<Runner>();
    engine::RoutineHandle hc = rc->StartRoutine(rc->Forever());
    Step(2);
    // One increment at the start and one in each of the two frames.
    EXPECT_EQ(ra->stage, 3);

    // From here on ra is not read, because the component goes away with its object.
    E().Destroy(a);
    rb->Owner().SetActive(false);
    rc->StopRoutine(hc);
    Step(3);
    EXPECT_EQ(rb->stage, 3);
    EXPECT_EQ(rc->stage, 3);
    EXPECT_EQ(E().routines.Count(), 0u);
    rb->Owner().SetActive(true);
    Step();
    EXPECT_EQ(rb->stage, 3) << "reactivation does not restart a routine";

    bool flag = false;
    rc->StartRoutine(rc->Until(&flag));
    Step(3);
    // Stage is still 3 from the earlier routine, so 2 can come only from Until getting past its
    // wait.
    EXPECT_NE(rc->stage, 2);
    flag = true;
    Step();
    EXPECT_EQ(rc->stage, 2);
}

}  // namespace
