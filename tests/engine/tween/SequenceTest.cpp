/*
 * Exercises tween sequences: the order and timing of their entries, killing, nesting, dead targets
 * and clocks. Tests build tweens on gauges, hand them to a sequence and step time with Frame().
 * Gauge values and write counts show when a tween really ran, while the journal records the order
 * of callbacks. Steps of 0.25 s are exact in binary, so entries start and end right on a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"

using engine::TweenId;
using tweentest::Gauge;

namespace {

class SequenceTest : public tweentest::TweenFixture {
protected:
    std::vector<std::string> journal;
    // The name is captured by value, so the callback can outlive the call; it also holds the
    // fixture pointer and must not outlive the test.
    std::function<void()> Note(std::string what) {
        return [this, what] { journal.push_back(what); };
    }
};

TEST_F(SequenceTest, AppendsRunInTurnJoinsRunTogether) {
    Gauge* x = NewGauge();
    Gauge* y = NewGauge();
    TweenId a = TweenGauge(x, 1, 1).OnComplete(Note("a"));
    TweenId b = TweenGauge(y, 1, 0.5f).OnComplete(Note("b"));
    TweenId c = TweenGauge(x, 3, 1).OnComplete(Note("c"));
    // The schedule is a from 0 to 1 s with b beside it until 0.5 s, c from 1 to 2 s, then the
    // interval until 2.5 s. The callback and the sequence's own completion both fall on that tenth
    // frame.
    Tw().Sequence()
        .Append(a)
        .Join(b)
        .Append(c)
        .AppendInterval(0.5f)
        .AppendCallback(Note("callback"))
        .OnComplete(Note("done"));

    struct Sample {
        float x, y;
        std::vector<std::string> journal;
    };
    const Sample samples[] = {
        {0.25f, 0.5f, {}},
        {0.5f, 1, {"b"}},
        {0.75f, 1, {"b"}},
        {1, 1, {"b", "a"}},  // c begins here, reading x where a left it
        {1.5f, 1, {"b", "a"}},
        {2, 1, {"b", "a"}},
        {2.5f, 1, {"b", "a"}},
        {3, 1, {"b", "a", "c"}},
        {3, 1, {"b", "a", "c"}},  // the interval
        {3, 1, {"b", "a", "c", "callback", "done"}},
    };
    for (size_t i = 0; i < std::size(samples); ++i) {
        Frame(0.25);
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(x->value, samples[i].x);
        EXPECT_FLOAT_EQ(y->value, samples[i].y);
        EXPECT_EQ(journal, samples[i].journal);
    }
    EXPECT_EQ(Tw().ActiveCount(), 0u);
}

TEST_F(SequenceTest, KillingStopsEverythingItHoldsCompletingRunsItToTheEnd) {
    struct Case {
        const char* name;
        bool complete;
        std::vector<std::string> journal;
        float x, y;
    };
    for (const Case& c : {Case{"kill", false, {}, 0.25f, 0},
                          Case{"complete", true, {"a", "callback", "b", "done"}, 1, 2}}) {
        SCOPED_TRACE(c.name);
        journal.clear();
        Gauge* x = NewGauge();
        Gauge* y = NewGauge();
        TweenId a = TweenGauge(x, 1, 1).OnComplete(Note("a"));
        TweenId b = TweenGauge(y, 2, 1).OnComplete(Note("b"));
        TweenId seq = Tw().Sequence()
                          .Append(a)
                          .AppendCallback(Note("callback"))
                          .Append(b)
                          .OnComplete(Note("done"));
        Frame(0.25);
        Tw().Kill(seq, c.complete);
        // Checked before another frame runs, so the kill must take effect at once on the sequence
        // and on its entries.
        for (TweenId id : {a, b, seq}) EXPECT_FALSE(Tw().IsActive(id));
        // Ten frames are 2.5 s, longer than the whole 2 s sequence, so anything still running
        // would show in the journal or the gauges.
        for (int i = 0; i < 10; ++i) Frame(0.25);
        EXPECT_EQ(journal, c.journal);
        EXPECT_FLOAT_EQ(x->value, c.x);
        EXPECT_FLOAT_EQ(y->value, c.y);
    }
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
    Gauge* x = NewGauge();
    // Declared ahead of the sequence so that the callback can capture it by reference. It is read
    // only when the callback runs, by which time the assignment below has stored the real id.
    TweenId seq = 0;
    TweenId after = TweenGauge(x, 1, 1);
    seq = Tw().Sequence()
              .AppendCallback([&] { Tw().Kill(seq); })
              .AppendCallback(Note("second"))
              .Append(after)
              .OnComplete(Note("done"));
    Frame(0.25);
    Frame(0.25);
    // The second callback is due at the same moment as the first, so the kill must also stop
    // entries waiting in the current step.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(Tw().IsActive(after));
    EXPECT_EQ(x->writes, 0);
}

TEST_F(SequenceTest, TakesOverATweenThatAlreadyRan) {
    Gauge* z = NewGauge();
    TweenId running = TweenGauge(z, 1, 1);
    Frame(0.25);
    Tw().Sequence().AppendInterval(0.5f).Append(running);
    Frame(0.25);
    EXPECT_FLOAT_EQ(z->value, 0.25f) << "it no longer runs on its own";
    Frame(0.25);
    EXPECT_FLOAT_EQ(z->value, 0.25f) << "it starts over from where it stood";
    Frame(0.25);
    // The tween restarts with its full 1 s duration from the value it had reached: a quarter of
    // the remaining 0.75 is added to 0.25, giving 0.4375.
    EXPECT_FLOAT_EQ(z->value, 0.25f + 0.75f * 0.25f);
}

TEST_F(SequenceTest, EndsOnlyOnceEveryEntryHasEnded) {
    // Loops set after appending do not move later entries, but the sequence waits for them.
    Gauge* g = NewGauge();
    // Kept as a builder rather than an id, so that loops can still be set after the tween is
    // appended.
    engine::TweenBuilder longer = TweenGauge(g, 1, 0.5f).OnComplete(Note("entry"));
    Tw().Sequence().Append(longer).OnComplete(Note("done"));
    longer.SetLoops(2);
    Frame(0.25);
    Frame(0.25);
    Frame(0.25);
    // At 0.75 s the scheduled end of 0.5 s has passed, but the second loop runs until 1 s and
    // holds back both callbacks.
    EXPECT_TRUE(journal.empty());
    Frame(0.25);
    EXPECT_EQ(journal, (std::vector<std::string>{"entry", "done"}));
}

TEST_F(SequenceTest, DeadTargetsEndTheirPartOrTheWholeSequence) {
    // A tween whose target dies drops out; the rest keeps its timing.
    Gauge* doomed = NewGauge();
    Gauge* later = NewGauge();
    TweenId seq = Tw().Sequence()
                      .Append(TweenGauge(doomed, 1, 1).OnComplete(Note("doomed")))
                      .Append(TweenGauge(later, 1, 1).OnComplete(Note("later")))
                      .OnComplete(Note("done"));
    Frame(0.25);
    E().Destroy(&doomed->Owner());
    Frame(0.25);
    Frame(0.25);  // the doomed tween drops out here, at 0.75 s
    EXPECT_EQ(later->writes, 0) << "the next entry waits for its own start";
    Frame(0.25);
    Frame(0.25);
    // The second entry still starts at 1 s, as if the first had lived, so at 1.25 s it is a
    // quarter done.
    EXPECT_FLOAT_EQ(later->value, 0.25f);
    for (int i = 0; i < 3; ++i) Frame(0.25);
    EXPECT_EQ(later->value, 1);
    // A tween that drops out does not run its completion callback, yet the sequence itself still
    // completes.
    EXPECT_EQ(journal, (std::vector<std::string>{"later", "done"}));
    EXPECT_FALSE(Tw().IsActive(seq));

    // When the owner dies the whole sequence ends silently.
    journal.clear();
    engine::GameObject* owner = E().CreateObject("Owner");
    Gauge* g = NewGauge();
    TweenId child = TweenGauge(g, 1, 1).OnComplete(Note("child"));
    // The owner's token ties the sequence to that object. The child's own gauge stays alive, so
    // only the owner's death can end the child here.
    TweenId owned = Tw().Sequence(owner->Token()).Append(child).OnComplete(Note("done"));
    Frame(0.25);
    E().Destroy(owner);
    Frame(0.25);
    Frame(0.25);
    EXPECT_FALSE(Tw().IsActive(owned));
    EXPECT_FALSE(Tw().IsActive(child));
    // Any write during the next second would show that the child went on running by itself.
    const int writes = g->writes;
    for (int i = 0; i < 4; ++i) Frame(0.25);
    EXPECT_EQ(g->writes, writes);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SequenceTest, RunsOnItsOwnClock) {
    struct Case {
        bool sequenceUnscaled, tweenUnscaled;
        float afterHalfSecond;
    };
    // With time scale 0, only an unscaled clock advances. The sequence's setting wins over the
    // tween's own in both directions, so the gauge stays at 0 in the first case and reaches 0.5 in
    // the second.
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 0.5f}}) {
        E().time.scale = 0;
        Gauge* g = NewGauge();
        Tw().Sequence()
            .SetUnscaled(c.sequenceUnscaled)
            .Append(TweenGauge(g, 1, 1).SetUnscaled(c.tweenUnscaled));
        Frame(0.25);
        Frame(0.25);
        EXPECT_FLOAT_EQ(g->value, c.afterHalfSecond) << c.sequenceUnscaled;
        // Keeps this case's sequence from running on into the next one.
        Tw().KillAll();
    }
}

TEST_F(SequenceTest, NestsAndSkipsTweensThatHaveEnded) {
    Gauge* x = NewGauge();
    Gauge* y = NewGauge();
    // With a duration of 0 this tween is over after the next frame, so its id is stale when it is
    // appended below. It then takes up no time, and x starts at once.
    TweenId ended = TweenGauge(NewGauge(), 1, 0);
    Frame(0.25);
    TweenId inner = Tw().Sequence().AppendInterval(0.25f).Append(TweenGauge(y, 1, 0.5f));
    Tw().Sequence()
        .Append(ended)
        .Append(TweenGauge(x, 1, 0.5f))
        .Append(inner)
        .OnComplete(Note("done"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "already ended"));
    struct Sample {
        float x;
        int yWrites;
        float y;
    };
    // x runs first; then the inner sequence waits out its own interval before y moves.
    const Sample samples[] = {{0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0.5f}};
    for (const Sample& s : samples) {
        Frame(0.25);
        EXPECT_FLOAT_EQ(x->value, s.x);
        EXPECT_EQ(y->writes, s.yWrites);
        EXPECT_FLOAT_EQ(y->value, s.y);
    }
    EXPECT_TRUE(journal.empty());
    Frame(0.25);
    EXPECT_EQ(y->value, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"done"}));

    // An empty sequence ends on its first step.
    Tw().Sequence().OnComplete(Note("empty"));
    Frame(0.25);
    EXPECT_EQ(journal, (std::vector<std::string>{"done", "empty"}));
}

}  // namespace
