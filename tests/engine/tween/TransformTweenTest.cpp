/*
 * Plays tweens on transforms frame by frame and compares the pose with the one expected at that
 * moment. Each test creates an object, starts a tween through the fixture's Tw() or through
 * Tweens::MoveY, then advances the clock with Frame() before it reads the Transform back. The
 * order matters, because a tween moves its target only while a frame runs. Rotations are compared
 * by the angle between them, positions and scales component by component.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TweenFixture.h"
#include "engine/tween/Tweens.h"

using engine::AngleBetween;
using engine::Ease;
using engine::GameObject;
using engine::Quat;
using engine::RotateMode;
using engine::Transform;
using engine::Vec3;

namespace {

class TransformTweenTest : public tweentest::TweenFixture {};

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

TEST_F(TransformTweenTest, RotationsTravelTheWayTheirModeSays) {
    struct Case {
        const char* name;
        RotateMode mode;
        Ease ease;
        float toY;
        // Gives the path and not just the end, since two modes can reach the same pose by
        // different ways: 270 is also -90, so halfway a full turn stands at 135 and a shortest
        // turn at -45.
        std::function<float(float)> yAt;  // expected turn about y at time t of 1 s
    };
    const Case cases[] = {
        // 720 is no rotation at all, so only counting the angles up shows the two turns.
        {"full turn 720", RotateMode::FullTurn, Ease::Linear, 720, [](float t) { return 720 * t; }},
        {"full turn 270", RotateMode::FullTurn, Ease::Linear, 270, [](float t) { return 270 * t; }},
        {"shortest 270 goes back 90", RotateMode::Shortest, Ease::Linear, 270,
         [](float t) { return -90 * t; }},
        {"shortest overshoots with Back", RotateMode::Shortest, Ease::OutBack, 90,
         [](float t) { return 90 * engine::EaseValue(Ease::OutBack, t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case starts unrotated, so yAt can count from zero and no earlier
        // tween is still turning it.
        Transform& x = E().CreateObject("Spinner")->transform;
        Tw().Rotate(x, {0, c.toY, 0}, 1, c.mode).SetEase(c.ease);
        // Eight steps of 0.125 s add up to exactly 1 s in binary floating point, so the last one
        // lands on the end of the tween.
        for (int i = 1; i <= 8; ++i) {
            Frame(0.125);
            const float t = i / 8.0f;
            // Comparing rotations instead of Euler angles accepts equal poses with different
            // readings. For the 720 case the first step expects 90, while a tween between the two
            // equal end poses would not have moved at all.
            EXPECT_LT(AngleBetween(x.Rotation(), Quat::Euler(0, c.yAt(t), 0)), 0.05f)
                << "at " << t << " the y angle reads " << x.Euler().y;
        }
        EXPECT_LT(AngleBetween(x.Rotation(), Quat::Euler(0, c.toY, 0)), 0.01f);
    }
}

TEST_F(TransformTweenTest, FullTurnStartsFromTheEulerReadBack) {
    // A tilted start: every angle counts up from what Euler() reads, not from zero.
    Transform& x = E().CreateObject("Spinner")->transform;
    // The start of 350 has to be read back as 350 and not as -10. From 350 to 710 is 360, so a
    // quarter of the time adds 90; from -10 it would be 720 and add 180.
    x.SetEuler({30, 350, 0});
    Tw().Rotate(x, {30, 710, 0}, 1, RotateMode::FullTurn);
    Frame(0.25);
    EXPECT_LT(AngleBetween(x.Rotation(), Quat::Euler(30, 350 + 90, 0)), 0.05f);
    Frame(0.25);
    EXPECT_LT(AngleBetween(x.Rotation(), Quat::Euler(30, 350 + 180, 0)), 0.05f);
}

TEST_F(TransformTweenTest, WorldAndLocalTweensEndWhereAsked) {
    struct Case {
        const char* name;
        std::function<void(engine::TweenSystem&, Transform&)> start;
        std::function<void(const Transform&)> check;
    };
    const Case cases[] = {
        {"move is in world space",
         [](auto& s, Transform& x) {
             s.Move(x, {1, 2, 3}, 0.5f);
         },
         [](const Transform& x) {
             ExpectNear(x.Position(), {1, 2, 3}, "world position");
         }},
        {"local move is in the parent's space",
         [](auto& s, Transform& x) {
             s.LocalMove(x, {1, 2, 3}, 0.5f);
         },
         [](const Transform& x) {
             ExpectNear(x.LocalPosition(), {1, 2, 3}, "local position");
         }},
        {"scale is local",
         [](auto& s, Transform& x) {
             s.Scale(x, {2, 3, 4}, 0.5f);
         },
         [](const Transform& x) {
             ExpectNear(x.LocalScale(), {2, 3, 4}, "local scale");
         }},
        {"rotate is in world space",
         [](auto& s, Transform& x) {
             s.Rotate(x, {0, 90, 0}, 0.5f);
         },
         [](const Transform& x) {
             EXPECT_LT(AngleBetween(x.Rotation(), Quat::Euler(0, 90, 0)), 0.01f);
         }},
        {"local rotate adds the parent's turn",
         [](auto& s, Transform& x) {
             // The parent already stands at 90 about y, so a local turn of 90 gives 180 in world
             // space, which is what the check reads.
             s.LocalRotate(x, {0, 90, 0}, 0.5f, RotateMode::FullTurn);
         },
         [](const Transform& x) {
             EXPECT_LT(AngleBetween(x.Rotation(), Quat::Euler(0, 180, 0)), 0.01f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent is both moved and turned, so a world value and a local value of {1, 2, 3} are
        // different places. With a parent at the origin, mixing up the two spaces would go
        // unnoticed.
        GameObject* parent = E().CreateObject("Parent");
        parent->transform.SetPosition({10, 0, 0});
        parent->transform.SetEuler({0, 90, 0});
        Transform& x = E().CreateObject("Child", &parent->transform)->transform;
        c.start(Tw(), x);
        // Two quarter-second frames use up the 0.5 s duration exactly, so the checks read the end
        // state.
        Frame(0.25);
        Frame(0.25);
        c.check(x);
    }
}

TEST_F(TransformTweenTest, MoveYLeavesOtherMotionAlone) {
    Transform& x = E().CreateObject("Runner")->transform;
    engine::Tweens::MoveY(x, 4, 1);
    for (int i = 1; i <= 4; ++i) {
        // Moves x and z between tween steps. At i = 2 the expected position is {2, 2, 4}: y is
        // half of 4, and the rest comes from here. A tween that wrote back a whole position stored
        // at its start would reset x and z.
        x.SetPosition(x.Position() + Vec3{1, 0, 2});  // the runner's own motion
        Frame(0.25);
        ExpectNear(x.Position(), {float(i), float(i), 2.0f * i}, "composed position");
    }
}

}  // namespace
