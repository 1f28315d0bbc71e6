/*
 * Checks the ends of the ranges that random draws cover, and that a seed repeats its sequence
 * while scripted values are served before generated ones.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {

TEST(RandomTest, IntegerDrawsExcludeMaxFloatDrawsIncludeBothEnds) {
    engine::RandomSource rng;
    rng.Seed(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        int v = rng.Int(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        // Over 2000 draws from 0, 1 and 2, missing either end by chance is all but impossible.
        sawMin |= v == 0;
        sawMaxMinusOne |= v == 2;
        float f = rng.Float(-2, 2);
        ASSERT_GE(f, -2);
        ASSERT_LE(f, 2);
        ASSERT_LE(rng.InsideUnitSphere().SqrLength(), 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(rng.Int(5, 5), 5) << "an empty range gives its minimum";
}

TEST(RandomTest, SeedRepeatsAndScriptedValuesComeFirst) {
    engine::RandomSource a, b;
    a.Seed(99);
    b.Seed(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Int(0, 1000), b.Int(0, 1000));
    a.Script({2, 0.25, 1.0});
    EXPECT_EQ(a.Int(0, 3), 2);
    // Scripted values come back unscaled: 0.25 stays 0.25 and does not become 2.5 in the range 0
    // to 10.
    EXPECT_FLOAT_EQ(a.Float(0, 10), 0.25f);
    EXPECT_FLOAT_EQ(a.Unit(), 1.0f);
    EXPECT_EQ(a.ScriptedLeft(), 0u);
}

}  // namespace
