/*
 * Checks the life of a tween from start through delay, easing and loops to its end, whether it
 * finishes, is killed or loses its target. Tests drive a float on a Gauge component, which counts
 * writes, and advance time with Frame(), so both the value and the number of writes can be checked
 * after a step. The builder returned by TweenGauge is configured in a chain and then kept as a
 * TweenId, through which the tween is later queried or killed. Completion callbacks count into
 * locals captured by reference, so those locals must outlive the frames that are run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/tween/Tweens.h"

using engine::Ease;
using engine::GameObject;
using engine::TweenId;
using tweentest::Gauge;

namespace {

class TweenSystemTest : public tweentest::TweenFixture {};

TEST_F(TweenSystemTest, FollowsItsEaseOverTheDurationThenStops) {
    struct Case {
        Ease ease;
        std::vector<float> fractions;  // of the way from 10 to 20, every quarter second
    };
    // The fractions are the ease values at 0.25, 0.5, 0.75 and 1. OutQuad at 0.25 is 1 - 0.75 *
    // 0.75 = 0.4375, so the gauge reads 14.375; InCubic is 0.25 cubed, 0.015625, so it reads
    // 10.15625.
    for (const Case& c : {Case{Ease::Linear, {0.25f, 0.5f, 0.75f, 1}},
                          Case{Ease::OutQuad, {0.4375f, 0.75f, 0.9375f, 1}},
                          Case{Ease::InCubic, {0.015625f, 0.125f, 0.421875f, 1}}}) {
        Gauge* g = NewGauge(10);
        TweenId id = TweenGauge(g, 20, 1).SetEase(c.ease);
        EXPECT_EQ(g->writes, 0) << "nothing is applied before the first step";
        for (float fraction : c.fractions) {
            Frame(0.25);
            EXPECT_NEAR(g->value, 10 + 10 * fraction, 1e-4) << static_cast<int>(c.ease);
        }
        // Steps on the way may carry rounding errors, but the last write has to be the target
        // itself, hence the strict comparison after the loop.
        EXPECT_EQ(g->value, 20) << "the end value is exact";
        EXPECT_FALSE(Tw().IsActive(id));
        const int writes = g->writes;
        Frame(0.25);
        EXPECT_EQ(g->writes, writes) << "an ended tween writes no more";
    }
    EXPECT_EQ(Tw().ActiveCount(), 0u);
}

TEST_F(TweenSystemTest, DelayAppliesNothingAndReadsTheStartWhenItEnds) {
    Gauge* g = NewGauge(0);
    TweenGauge(g, 10, 1).SetDelay(0.375f);
    Frame(0.25);
    EXPECT_EQ(g->writes, 0);
    // Tells the two possible start values apart: starting from 4 the next frame gives 4.75, while
    // a start of 0 remembered from creation would give 1.25.
    g->value = 4;  // moved by something else during the delay
    Frame(0.25);   // 0.125 s of delay left; the other 0.125 s count towards the tween
    EXPECT_FLOAT_EQ(g->value, 4 + 6 * 0.125f);
    Frame(0.25);
    EXPECT_FLOAT_EQ(g->value, 4 + 6 * 0.375f);
}

TEST_F(TweenSystemTest, ScaledTweensFollowTheTimeScaleUnscaledOnesRealTime) {
    struct Case {
        float scale;
        bool unscaled;
        float afterThreeQuarters;  // real seconds, a quarter of them delay
    };
    // The delay runs on the same clock as the tween. At scale 0.5, three quarters of a second
    // become 0.375 s, and 0.25 s of delay leaves 0.125. Unscaled at scale 2, the full 0.75 s count
    // and leave 0.5.
    for (const Case& c : {Case{1, false, 0.5f}, Case{0, false, 0}, Case{0.5f, false, 0.125f},
                          Case{0, true, 0.5f}, Case{2, true, 0.5f}}) {
        E().time.scale = c.scale;
        Gauge* g = NewGauge(0);
        TweenGauge(g, 1, 1).SetUnscaled(c.unscaled).SetDelay(0.25f);
        Frame(0.25);
        Frame(0.25);
        Frame(0.25);
        EXPECT_FLOAT_EQ(g->value, c.afterThreeQuarters)
            << "scale " << c.scale << (c.unscaled ? " unscaled" : " scaled");
        // None of these tweens has reached its end, and the one at scale 0 does not advance at
        // all, so they are removed before the next case changes the scale.
        Tw().KillAll();
    }
}

TEST_F(TweenSystemTest, CompletionRunsOnceAfterTheFinalValue) {
    // 0.3 is not a multiple of the frame length: the second frame passes the end by 0.2 s, and the
    // callback must still see exactly 7.
    for (float duration : {0.0f, 0.5f, 0.3f}) {
        Gauge* g = NewGauge(0);
        int calls = 0;
        float seen = -1;
        bool activeInCallback = true;
        // Declared before the tween because the callback captures it by reference. The callback
        // first runs inside Frame(), by which time the id has been assigned.
        TweenId id = 0;
        id = TweenGauge(g, 7, duration).OnComplete([&] {
            ++calls;
            seen = g->value;
            activeInCallback = Tw().IsActive(id);
        });
        EXPECT_EQ(g->writes, 0);
        Frame(0.25);
        EXPECT_EQ(calls, duration == 0 ? 1 : 0) << "a zero duration ends on the first step";
        // Long waits are made of several short frames, since one frame is limited to
        // TimeState::MAX_DELTA.
        for (int i = 0; i < 4; ++i) Frame(0.25);
        EXPECT_EQ(calls, 1) << duration;
        EXPECT_EQ(seen, 7) << duration;
        EXPECT_FALSE(activeInCallback);
    }
}

TEST_F(TweenSystemTest, KillsByIdTargetOrAllWithoutCallingBack) {
    struct Case {
        const char* name;
        // Receives all the possible targets, so that each case can pick the one it kills by.
        std::function<int(engine::TweenSystem&, Gauge&, GameObject&, Gauge&, TweenId)> kill;
        int killedCount;             // what KillTarget returns; -1 when there is nothing to return
        bool gaugeA, moveA, gaugeB;  // still running afterwards
    };
    const Case cases[] = {
        {"id", [](auto& s, auto&, auto&, auto&, TweenId id) { return s.Kill(id), -1; }, -1, false,
         true, true},
        {"component", [](auto& s, auto& a, auto&, auto&, TweenId) { return s.KillTarget(a); }, 1,
         false, true, true},
        {"object", [](auto& s, auto&, auto& go, auto&, TweenId) { return s.KillTarget(go); }, 1,
         true, false, true},
        {"transform",
         [](auto& s, auto&, auto& go, auto&, TweenId) { return s.KillTarget(go.transform); }, 1,
         true, false, true},
        {"token", [](auto& s, auto&, auto&, auto& b, TweenId) { return s.KillTarget(b.Token()); },
         1, true, true, false},
        {"empty token",
         [](auto& s, auto&, auto&, auto&, TweenId) {
             // A token that refers to nothing must match no tween, and so returns 0 instead of
             // ending tweens at random.
             return s.KillTarget(std::weak_ptr<const void>{});
         },
         0, true, true, true},
        {"all", [](auto& s, auto&, auto&, auto&, TweenId) { return s.KillAll(), -1; }, -1, false,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gauge* a = NewGauge();
        Gauge* b = NewGauge();
        // The first gauge and the moved transform belong to the same object. This shows that
        // killing by component ends only the gauge's tween, and killing by object or transform
        // ends only the move.
        GameObject& goA = a->Owner();
        int callbacks = 0;
        auto count = [&] { ++callbacks; };
        TweenId gaugeA = TweenGauge(a, 1, 1).OnComplete(count);
        TweenId moveA = Tw().Move(goA.transform, {0, 5, 0}, 1).OnComplete(count);
        TweenId gaugeB = TweenGauge(b, 1, 1).OnComplete(count);
        // Lets the tweens run for a quarter of their time first, so a killed one stands at 0.25 or
        // 1.25, which is neither its start nor its end.
        Frame(0.25);
        EXPECT_EQ(c.kill(Tw(), *a, goA, *b, gaugeA), c.killedCount);
        EXPECT_EQ(Tw().IsActive(gaugeA), c.gaugeA);
        EXPECT_EQ(Tw().IsActive(moveA), c.moveA);
        EXPECT_EQ(Tw().IsActive(gaugeB), c.gaugeB);
        // The flags are added up as numbers: killing by component leaves 0 + 1 + 1 = 2 active
        // tweens.
        EXPECT_EQ(Tw().ActiveCount(), size_t{c.gaugeA} + c.moveA + c.gaugeB);
        for (int i = 0; i < 4; ++i) Frame(0.25);
        EXPECT_FLOAT_EQ(a->value, c.gaugeA ? 1 : 0.25f) << "a killed tween stays where it was";
        EXPECT_FLOAT_EQ(goA.transform.Position().y, c.moveA ? 5 : 1.25f);
        EXPECT_EQ(callbacks, int{c.gaugeA} + c.moveA + c.gaugeB);
    }
}

TEST_F(TweenSystemTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
    struct Case {
        const char* name;
        float delay;
        int loops;
        bool yoyo;
        float end;
    };
    // The end is where the tween would have come to rest. Two yoyo passes go from 2 to 10 and
    // back, so that case ends at 2; an endless tween has no last pass and takes the end of a
    // single one, 10.
    for (const Case& c : {Case{"running", 0, 1, false, 10}, Case{"in its delay", 5, 1, false, 10},
                          Case{"forever", 0, -1, false, 10}, Case{"even yoyo", 0, 2, true, 2}}) {
        SCOPED_TRACE(c.name);
        Gauge* g = NewGauge(2);
        int calls = 0;
        TweenId id =
            TweenGauge(g, 10, 1).SetDelay(c.delay).SetLoops(c.loops, c.yoyo).OnComplete([&] {
                ++calls;
            });
        Frame(0.25);
        Tw().Kill(id, true);
        EXPECT_EQ(g->value, c.end);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(Tw().IsActive(id));
        // The id is stale by now, and killing by it must be harmless, even when completion is
        // asked for.
        Tw().Kill(id, true);
        Frame(0.25);
        EXPECT_EQ(calls, 1) << "an ended tween cannot be completed again";
    }
}

TEST_F(TweenSystemTest, DestroyedTargetEndsSilently) {
    Gauge* g = NewGauge();
    GameObject& go = g->Owner();
    Gauge* other = E().CreateObject("Other")->Add<Gauge>();
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    TweenId gauge = TweenGauge(g, 1, 1).OnComplete(count);
    TweenId move = Tw().Move(go.transform, {3, 0, 0}, 1).OnComplete(count);
    TweenId survivor = TweenGauge(other, 1, 1).OnComplete(count);
    // Has no duration, so it would write and call back as soon as its delay ends. That falls in
    // the third frame, after the object has been freed at the end of the second.
    TweenId pending = TweenGauge(g, 1, 0).SetDelay(0.75f).OnComplete(count);
    Frame(0.25);
    E().Destroy(&go);
    Frame(0.25);  // still alive through this frame; freed at its end
    // With the two frames above this makes 1.5 s, more than the survivor needs to finish.
    for (int i = 0; i < 4; ++i) Frame(0.25);
    for (TweenId id : {gauge, move, pending}) EXPECT_FALSE(Tw().IsActive(id));
    EXPECT_EQ(callbacks, 1) << "only the tween of the surviving object calls back";
    EXPECT_EQ(other->value, 1);
    EXPECT_FALSE(Tw().IsActive(survivor));

    // A component's tween dies with the component while its object's tweens go on.
    Gauge* part = NewGauge();
    GameObject& holder = part->Owner();
    TweenId partTween = TweenGauge(part, 1, 1);
    TweenId holderMove = Tw().Move(holder.transform, {1, 0, 0}, 1);
    // Destroys only the component. The gauge tween is tied to the component's token and the move
    // to the object's transform, so the two end independently.
    E().Destroy(part);
    Frame(0.25);
    Frame(0.25);
    EXPECT_FALSE(Tw().IsActive(partTween));
    EXPECT_TRUE(Tw().IsActive(holderMove));
}

TEST_F(TweenSystemTest, CallbacksAndSettersMayKillAndStartTweens) {
    Gauge* a = NewGauge();
    Gauge* b = NewGauge();
    Gauge* c = NewGauge();
    TweenId idA = 0, idB = 0, idC = 0;
    // Lasts exactly one frame, so this callback runs in the middle of the step, before the tween
    // of b, which was started later, has had its turn.
    idA = TweenGauge(a, 1, 0.25f).OnComplete([&] {
        Tw().Kill(idB);
        // The tween counts as ended before its callback runs, so neither call may do anything. If
        // the second one completed it again, this callback would call itself without end.
        Tw().Kill(idA);
        Tw().Kill(idA, true);
        idC = TweenGauge(c, 1, 1);
    });
    idB = TweenGauge(b, 1, 1);
    Frame(0.25);
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(b->writes, 0) << "killed before its turn in the same step";
    EXPECT_TRUE(Tw().IsActive(idC));
    EXPECT_EQ(c->writes, 0) << "a tween started by a callback waits for the next step";
    Frame(0.25);
    EXPECT_FLOAT_EQ(c->value, 0.25f);

    // A setter that completes its own tween, one killed by its own final write, then one that
    // ends its own and every other.
    int completions = 0;
    int calls = 0;
    TweenId completing = 0;
    // Completes the tween from inside its own write. The callback must run once, although both the
    // kill and the interrupted step could finish the tween.
    completing = Tw().Float(
                         {}, [] { return 0.0f; }, [&](float) { Tw().Kill(completing, true); }, 1, 1)
                     .OnComplete([&] { ++completions; });
    // Killed by its own final write: it must not call back.
    TweenId last = 0;
    // With a duration of 0 the first write is also the final one, so the kill arrives between the
    // last value and the callback.
    last = Tw().Float(
                   {}, [] { return 0.0f; }, [&](float) { Tw().Kill(last); }, 1, 0)
               .OnComplete([&] { ++calls; });
    TweenId self = 0;
    // Ends all tweens while the system is still stepping through them, including the one from the
    // first part that still drives c. The following Kill with completion then finds its own tween
    // already gone.
    self = Tw().Float(
        {}, [] { return 0.0f; },
        [&](float) {
            Tw().KillAll();
            Tw().Kill(self, true);
        },
        1, 1);
    // Started last, so KillAll in the setter above ends it before its first step.
    TweenId later = TweenGauge(NewGauge(), 1, 1).OnComplete([&] { ++calls; });
    Frame(0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Tw().IsActive(completing));
    EXPECT_FALSE(Tw().IsActive(last));
    EXPECT_FALSE(Tw().IsActive(self));
    EXPECT_FALSE(Tw().IsActive(later));
    EXPECT_EQ(Tw().ActiveCount(), 0u);
    Frame(0.25);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenSystemTest, LoopsRestartAndYoyoPlaysBack) {
    struct Case {
        int loops;
        bool yoyo;
        std::vector<float> everyHalfSecond;
    };
    // Values at a pass boundary differ by kind. After 1 s the yoyo reads 1, the turning point,
    // while the plain loop already reads 0, the start of its next pass.
    for (const Case& c : {Case{2, true, {0.5f, 1, 0.5f, 0}}, Case{3, false, {0.5f, 0, 0.5f, 0}},
                          Case{-1, true, {0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0}}}) {
        SCOPED_TRACE(c.loops);
        Gauge* g = NewGauge();
        int calls = 0;
        TweenId id = TweenGauge(g, 1, 1).SetLoops(c.loops, c.yoyo).OnComplete([&] { ++calls; });
        for (float expected : c.everyHalfSecond) {
            Frame(0.25);
            Frame(0.25);
            EXPECT_NEAR(g->value, expected, 1e-5);
        }
        if (c.loops > 0) {
            for (int i = 0; i < 8; ++i) Frame(0.25);
            // The last pass decides the resting value: two yoyo passes finish back at 0, and three
            // plain passes finish at 1, without the jump to 0 seen at the earlier boundaries.
            EXPECT_EQ(g->value, c.yoyo ? 0 : 1);
            EXPECT_EQ(calls, 1);
        } else {
            EXPECT_TRUE(Tw().IsActive(id));
            EXPECT_EQ(calls, 0);
        }
        // The endless tween would otherwise keep running into later cases.
        Tw().KillAll();
    }
}

}  // namespace
