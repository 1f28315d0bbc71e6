/*
 * Checks when a curve window opens and closes, how far the track bends inside it, and which placed
 * things follow the bend. The timing tests go through StepAt, which moves the runner, scripts the
 * draws and runs one frame. The offset tests write the window straight into the component's state
 * with OpenWindow, so they depend on no draws. Settings are changed before the first Step, where
 * bad values are warned about.
 */
#include <gtest/gtest.h>

#include "TrackFixture.h"

namespace {

using C = CurveTrackProbe;

class CurveTrackTest : public TrackTest {
protected:
    CurveTrack* MakeCurve() {
        curve = E().CreateObject("CurveTrack")->Add<CurveTrack>();
        return curve;
    }
    /// Puts the curve window at [start, start + 80] bending towards `direction`.
    void OpenWindow(float start, int direction) {
        C::InCurve(*curve) = true;
        C::NextCurveStart(*curve) = start;
        C::CurrentCurveEnd(*curve) = start + curve->curveSegmentLength;
        C::Direction(*curve) = direction;
    }
    void StepAt(float z, std::deque<double> draws = {}) {
        SetRunnerZ(z);
        E().random.Script(std::move(draws));
        Step();
        // Fails when a scripted draw was not taken, which ties each random decision to the exact
        // frame it belongs to.
        EXPECT_EQ(E().random.ScriptedLeft(), 0u) << "at " << z;
    }

    CurveTrack* curve = nullptr;
};

TEST_F(CurveTrackTest, TheWindowOpensFiftyBeforeItsStartAndClosesTwentyAfterItsEnd) {
    MakeCurve();
    StepAt(0, {250});
    EXPECT_EQ(C::NextCurveStart(*curve), 250);
    EXPECT_FALSE(C::InCurve(*curve));

    StepAt(200);
    EXPECT_FALSE(C::InCurve(*curve)) << "exactly 50 before the start is still straight";
    StepAt(200.5f, {0.5});
    ASSERT_TRUE(C::InCurve(*curve));
    EXPECT_EQ(C::CurrentCurveEnd(*curve), 330);
    EXPECT_EQ(C::Direction(*curve), -1) << "a draw of exactly 0.5 bends left";

    StepAt(350);
    EXPECT_TRUE(C::InCurve(*curve)) << "exactly 20 after the end is still open";
    // Closing draws the next straight stretch and measures it from the runner, not from the old
    // end: 350.5 + 300 = 650.5.
    StepAt(350.5f, {300});
    EXPECT_FALSE(C::InCurve(*curve));
    EXPECT_EQ(C::NextCurveStart(*curve), 650.5f);

    StepAt(700, {0.51});
    EXPECT_TRUE(C::InCurve(*curve));
    EXPECT_EQ(C::Direction(*curve), 1);
}

TEST_F(CurveTrackTest, OffsetsFollowTheBendInsideTheWindowOnly) {
    MakeCurve();
    Step();
    struct Case {
        float z;
        float offset;  // bending right
    };
    // The bend is 2 wide at its end. At 120 the way through is 20 / 80 = 0.25, smoothstep gives 3
    // * 0.0625 - 2 * 0.015625 = 0.15625, and twice that is 0.3125. Both ends belong to the window,
    // and just past 180 the offset drops back to 0.
    const Case cases[] = {
        {99.99f, 0}, {100, 0}, {120, 0.3125f},  // a quarter in: smoothstep 0.15625
        {140, 1},    {180, 2}, {180.01f, 0},   {500, 0},
    };
    for (int direction : {1, -1}) {
        OpenWindow(100, direction);
        for (const Case& c : cases) {
            EXPECT_NEAR(curve->GetCurveOffset(c.z), c.offset * static_cast<float>(direction), 1e-5f)
                << "z " << c.z << ", direction " << direction;
        }
    }
    C::InCurve(*curve) = false;
    for (const Case& c : cases) EXPECT_EQ(curve->GetCurveOffset(c.z), 0) << "closed, z " << c.z;
}

TEST_F(CurveTrackTest, PiecesButNotCoinsShiftWithTheCurve) {
    LevelGenerator* gen = MakeIdleGenerator({"LowBarrier", "Coin"});
    MakeCurve();
    Step();
    OpenWindow(100, 1);
    // Halfway through the window the offset is 1, so a piece asked for at x 3 lands at 4.
    engine::GameObject* barrier = P::SpawnAt(*gen, "LowBarrier", 3, 0.35f, 140);
    engine::GameObject* coin = gen->SpawnCoin(3, 1, 140);
    EXPECT_NEAR(barrier->transform.Position().x, 4, 1e-5f);
    EXPECT_EQ(coin->transform.Position().x, 3);
    EXPECT_NEAR(curve->GetLaneX(2, 140), 4, 1e-5f);
}

TEST_F(CurveTrackTest, AWindowWithoutLengthLeavesTheTrackStraight) {
    MakeCurve()->curveSegmentLength = 0;
    StepAt(0, {250});
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "curveSegmentLength"));
    // 260 is past the opening point of 200 for a start at 250, so a window of normal length would
    // be open here.
    StepAt(260);
    EXPECT_FALSE(C::InCurve(*curve));
    EXPECT_EQ(curve->GetCurveOffset(260), 0);
}

TEST_F(CurveTrackTest, ANegativeOrInvertedStraightBandIsClamped) {
    MakeCurve()->normalSegmentMin = -50;
    curve->normalSegmentMax = -80;
    // The minimum is raised to 0 and the maximum may not stay below it, so both end at 0.
    StepAt(0, {0});
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "straight stretches"));
    EXPECT_EQ(curve->normalSegmentMin, 0);
    EXPECT_EQ(curve->normalSegmentMax, 0);
}

}  // namespace
