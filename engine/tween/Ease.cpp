/*
 * Maps a tween's linear progress to eased progress with one closed formula per curve. Time is
 * clamped once, and the formulas share three values derived from it: time left, doubled time and
 * doubled time left. Out forms are mostly the In form run backwards and flipped, and InOut forms
 * join two half-size pieces at t = 0.5. No state is kept, so a call depends on its arguments
 * alone.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float BACK = 1.70158f;
constexpr float BACK_IN_OUT = BACK * 1.525f;
// One full sine wave per 3 units of 10 * t, that is, per 0.3 of the duration.
constexpr float ELASTIC = 2 * PI / 3;
constexpr float ELASTIC_IN_OUT = 2 * PI / 4.5f;

// Four parabolas that touch 1 where they meet. n equals d squared, so the first reaches 1 at t = 1
// / d; the second is centred on 1.5 / d, dips to 0.75 and is back at 0.25 + 0.75 = 1 at 2 / d.
// Expects t in [0, 1].
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow2(float e) {
    return std::exp2(e);
}

}  // namespace

float EaseValue(Ease ease, float t) {
    t = Clamp01(t);
    const float u = 1 - t;  // time left, for the Out forms
    const float h = 2 * t;  // doubled time, for the first half of the InOut forms
    const float g = 2 - h;  // doubled time left, for their second half
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return (1 - std::cos(PI * t)) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            // Both halves give 0.5 at the middle, where h and g are 1. At t = 0.75, g is 0.5 and
            // the result is 1 - 0.125 = 0.875.
            return t < 0.5f ? h * h / 2 : 1 - g * g / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? h * h * h / 2 : 1 - g * g * g / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - u * u * u * u;
        case Ease::InOutQuart:
            return t < 0.5f ? h * h * h * h / 2 : 1 - g * g * g * g / 2;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1 - u * u * u * u * u;
        case Ease::InOutQuint:
            return t < 0.5f ? h * h * h * h * h / 2 : 1 - g * g * g * g * g / 2;
        // The exponential forms only approach their ends, so the ends are pinned.
        case Ease::InExpo:
            // Unpinned, t = 0 would give 2^-10, about 0.001.
            return t == 0 ? 0 : Pow2(10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - Pow2(-10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? Pow2(10 * h - 10) / 2 : 1 - Pow2(10 * g - 10) / 2;
        case Ease::InCirc:
            // The clamp above keeps the value under the root from going negative.
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - u * u);
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - h * h)) / 2 : (1 + std::sqrt(1 - g * g)) / 2;
        case Ease::InBack:
            // The negative square term wins early on, so the curve dips to about -0.1 near t =
            // 0.42 before it climbs to 1.
            return (BACK + 1) * t * t * t - BACK * t * t;
        case Ease::OutBack:
            return 1 - ((BACK + 1) * u * u * u - BACK * u * u);
        case Ease::InOutBack:
            return t < 0.5f ? h * h * ((BACK_IN_OUT + 1) * h - BACK_IN_OUT) / 2
                            : 1 - g * g * ((BACK_IN_OUT + 1) * g - BACK_IN_OUT) / 2;
        case Ease::InElastic:
            if (t == 0 || t == 1) return t;
            // The 10.75 offset puts the sine at -1 when t = 1, so the curve lands on exactly 1
            // there; at t = 0 a small remainder would be left, hence the pin.
            return -Pow2(10 * t - 10) * std::sin((10 * t - 10.75f) * ELASTIC);
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return Pow2(-10 * t) * std::sin((10 * t - 0.75f) * ELASTIC) + 1;
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            // At t = 0.5 the angle is -90 degrees and wave is -1, so both halves give 0.5.
            const float wave = std::sin((20 * t - 11.125f) * ELASTIC_IN_OUT);
            return t < 0.5f ? -Pow2(20 * t - 10) * wave / 2 : Pow2(10 - 20 * t) * wave / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(u);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half passes OutBounce an argument within [0, 1], and both give 0.5 at the
            // middle, where that argument is 0.
            return t < 0.5f ? (1 - OutBounce(1 - h)) / 2 : (1 + OutBounce(h - 1)) / 2;
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

}  // namespace engine
