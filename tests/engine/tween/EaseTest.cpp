/*
 * Checks the easing curves both by spot values and by properties that should hold along the whole
 * curve. Tables list the eases and group them into In, Out and InOut families, and Samples()
 * supplies the times at which most properties are tested. Together the tests cover end points,
 * clamping, overshoot, symmetry within a family and steady growth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EaseValue;

namespace {

// Written out by hand, so a new ease is covered by the loops over this table only once it is added
// here.
constexpr Ease ALL[] = {Ease::Linear,     Ease::InSine,     Ease::OutSine,    Ease::InOutSine,
                        Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad,  Ease::InCubic,
                        Ease::OutCubic,   Ease::InOutCubic, Ease::InQuart,    Ease::OutQuart,
                        Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,   Ease::InOutQuint,
                        Ease::InExpo,     Ease::OutExpo,    Ease::InOutExpo,  Ease::InCirc,
                        Ease::OutCirc,    Ease::InOutCirc,  Ease::InBack,     Ease::OutBack,
                        Ease::InOutBack,  Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
                        Ease::InBounce,   Ease::OutBounce,  Ease::InOutBounce};

/// The three forms of one curve family.
struct Family {
    const char* name;
    Ease in, out, inOut;
    bool inOutIsHalvedIn;  // Back and Elastic use their own constants for the InOut form
};

// Linear is absent because it has no In, Out and InOut forms.
constexpr Family FAMILIES[] = {
    {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
    {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
    {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
    {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
    {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
    {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
    {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
    {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
    {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
    {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
};

// Gives 41 times from 0 to 1, with both ends and the exact middle included. Dividing an integer
// counter avoids the rounding error that repeated addition would build up.
std::vector<float> Samples() {
    std::vector<float> ts;
    for (int i = 0; i <= 40; ++i) ts.push_back(static_cast<float>(i) / 40);
    return ts;
}

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndClampsTime) {
    for (Ease e : ALL) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6);
        EXPECT_NEAR(EaseValue(e, 1), 1, 1e-6);
        // Compared exactly, because a clamped time should lead to the very same calculation as the
        // end point.
        EXPECT_EQ(EaseValue(e, -0.5f), EaseValue(e, 0));
        EXPECT_EQ(EaseValue(e, 3), EaseValue(e, 1));
    }
}

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The values can be worked out by hand. InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375, InExpo
    // at 0.5 is 2^-5 = 0.03125, and InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. The InOut samples
    // lie off the middle, where symmetry alone would give 0.5.
    for (const Case& c : {
             Case{Ease::Linear, 0.3f, 0.3f},          Case{Ease::InQuad, 0.5f, 0.25f},
             Case{Ease::OutQuad, 0.5f, 0.75f},        Case{Ease::InOutQuad, 0.25f, 0.125f},
             Case{Ease::InCubic, 0.5f, 0.125f},       Case{Ease::OutCubic, 0.5f, 0.875f},
             Case{Ease::InOutCubic, 0.75f, 0.9375f},  Case{Ease::OutQuart, 0.5f, 0.9375f},
             Case{Ease::InQuint, 0.5f, 0.03125f},     Case{Ease::OutSine, 0.5f, std::sqrt(0.5f)},
             Case{Ease::InExpo, 0.5f, 0.03125f},      Case{Ease::InCirc, 0.6f, 0.2f},
             Case{Ease::InBack, 0.5f, -0.0876975f},   Case{Ease::InOutBack, 0.25f, -0.0996818f},
             Case{Ease::OutElastic, 0.5f, 1.015625f}, Case{Ease::InOutElastic, 0.25f, 0.0119694f},
             Case{Ease::OutBounce, 1 / 2.75f, 1},  // the first bounce touches the end
             Case{Ease::OutBounce, 0.5f, 0.765625f},  Case{Ease::OutBounce, 0.8f, 0.94f},
         }) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    }
}

TEST(EaseTest, OnlyBackAndElasticLeaveTheUnitRange) {
    for (Ease e : ALL) {
        // Starting from the ends of the unit range means that these move only when a sample leaves
        // it.
        float low = 0, high = 1;
        for (float t : Samples()) {
            low = std::min(low, EaseValue(e, t));
            high = std::max(high, EaseValue(e, t));
        }
        const bool overshoots = e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack ||
                                e == Ease::InElastic || e == Ease::OutElastic ||
                                e == Ease::InOutElastic;
        const bool in = e == Ease::InBack || e == Ease::InElastic;
        const bool out = e == Ease::OutBack || e == Ease::OutElastic;
        SCOPED_TRACE(static_cast<int>(e));
        // In forms may only dip below 0, Out forms may only exceed 1, and InOut forms must do
        // both. The 1e-4 margin keeps rounding at the ends from counting as overshoot.
        EXPECT_EQ(low < -1e-4f, overshoots && !out) << "dips below 0";
        EXPECT_EQ(high > 1 + 1e-4f, overshoots && !in) << "exceeds 1";
    }
}

// Each family is one curve: Out is In turned around, and InOut is point-symmetric about the
// middle. A slip in one formula breaks these where spot values would not look.
TEST(EaseTest, FormsOfAFamilyMirrorEachOther) {
    for (const Family& f : FAMILIES) {
        SCOPED_TRACE(f.name);
        for (float t : Samples()) {
            // For Quad at 0.25, In gives 0.0625 and Out at 0.75 gives 0.9375, which add up to 1.
            EXPECT_NEAR(EaseValue(f.in, t), 1 - EaseValue(f.out, 1 - t), 2e-5) << t;
            EXPECT_NEAR(EaseValue(f.inOut, t), 1 - EaseValue(f.inOut, 1 - t), 2e-5) << t;
            // Only the first half is compared: InOutQuad at 0.25 is InQuad(0.5) / 2 = 0.125. The
            // second half follows from the symmetry checked above.
            if (f.inOutIsHalvedIn && t <= 0.5f) {
                EXPECT_NEAR(EaseValue(f.inOut, t), EaseValue(f.in, 2 * t) / 2, 2e-5) << t;
            }
        }
    }
}

TEST(EaseTest, CurvesThatDoNotOvershootOrBounceNeverTurnBack) {
    for (Ease e : ALL) {
        // Relies on the order of the enum: the eases that turn back must be declared from InBack
        // onwards, and the steady ones before it.
        if (e >= Ease::InBack) continue;  // Back, Elastic and Bounce turn back by design
        float last = EaseValue(e, 0);
        for (float t : Samples()) {
            // Each sample is held against the previous one, with a little slack for rounding where
            // the curve is almost flat.
            EXPECT_GE(EaseValue(e, t), last - 1e-6f) << static_cast<int>(e) << " at " << t;
            last = EaseValue(e, t);
        }
    }
}

}  // namespace
