/*
 * Checks rounding, curve evaluation and critically damped smoothing against values worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include "engine/math/Curve.h"
#include "engine/math/Mathf.h"

namespace {

TEST(MathTest, RoundHalfEven) {
    struct Case {
        float in;
        int out;
    };
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2; other values go to the nearest
    // integer.
    for (const Case& c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0},
                          Case{-1.5f, -2}, Case{2.4f, 2}, Case{2.6f, 3}}) {
        EXPECT_EQ(engine::RoundHalfEven(c.in), c.out) << c.in;
    }
}

TEST(MathTest, CurveIsHermiteBetweenKeysAndClampedOutside) {
    engine::Curve ease = engine::Curve::EaseInOut(0, 0, 2, 10);
    EXPECT_FLOAT_EQ(ease.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(ease.Evaluate(3), 10);
    EXPECT_FLOAT_EQ(ease.Evaluate(1), 5);
    // Time 0.5 is a quarter of the way from 0 to 2, so this is 3s^2 - 2s^3 at s = 0.25, which
    // gives 1.5625.
    EXPECT_NEAR(ease.Evaluate(0.5f), 10 * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);  // smoothstep
    engine::Curve line = engine::Curve::Linear(0, 0, 4, 8);
    EXPECT_NEAR(line.Evaluate(1), 2, 1e-5f);
}

TEST(MathTest, CriticalDampingConvergesWithoutOvershoot) {
    float v = 0, x = 0;
    float prev = 0;
    for (int i = 0; i < 600; ++i) {
        // The speed v is carried from call to call and must belong to this one value. The 600
        // steps cover about 4.2 seconds.
        x = engine::DampCritically(x, 10, v, 0.3f, 1 / 144.0f);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10, 0.01f);
    float v2 = 0;
    EXPECT_LE(engine::DampCritically(0, 10, v2, 0.1f, 5.0f), 10.0f)
        << "a long frame does not overshoot";
}

}  // namespace
