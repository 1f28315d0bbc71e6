/*
 * Exercises tasks from both ends: completed by a job on a worker, by a TaskSource or from a ready
 * outcome, and consumed by a routine, a Then callback or a direct read. Results reach their
 * consumers during Step, so the tests finish a task first, step, and then look at what the Awaiter
 * recorded. The other theme is failures that nobody looked at, which are logged once the task is
 * gone; those checks therefore follow the scope that held it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/core/AsyncService.h"
#include "engine/core/Engine.h"
#include "engine/core/Task.h"
#include "support/SceneTestContext.h"

using engine::AsyncService;
using engine::Outcome;
using engine::Task;

namespace {

class TaskTest : public testsupport::SceneTestContext {
protected:
    AsyncService& Async() { return E().Get<AsyncService>(); }
    /// Steps frames until `task` finished (workers need a moment of real time).
    template <class T>
    void StepUntilDone(const Task<T>& task) {
        // The bound turns a task that does not finish into a failure. ASSERT leaves just this
        // helper, so the calling test carries on.
        for (int i = 0; i < 100000 && !task.IsCompleted(); ++i) {
            std::this_thread::yield();
            Step();
        }
        ASSERT_TRUE(task.IsCompleted());
    }
};

class Awaiter : public engine::Component {
public:
    // 0 until the routine resumes, then the result, or -1 after a failure or cancellation, so a
    // routine that did not resume can be told from one that saw an error.
    int resumed = 0;
    std::thread::id resumedOn;
    engine::Routine Await(Task<int> task) {
        // The await hands back the finished task even when it failed, and by itself counts as
        // looking at the failure.
        Task<int> done = co_await task;
        resumed = done.IsSucceeded() ? done.Result() : -1;
        resumedOn = std::this_thread::get_id();
    }
    engine::Routine AwaitSettled(Task<int> task) {
        // Resumes under the same conditions, but the failure remains unobserved. The next line
        // tests just the status and does not read the error.
        Task<int> done = co_await task.Settled();
        resumed = done.IsSucceeded() ? done.Result() : -1;
    }
};

TEST_F(TaskTest, WorkRunsOffTheMainThreadAndFinishesAtTheAsyncStep) {
    std::atomic<bool> release{false};
    std::thread::id worker;
    Task<int> task = Async().Run<int>([&]() -> Outcome<int> {
        worker = std::this_thread::get_id();
        while (!release) std::this_thread::yield();
        return Outcome<int>::Ok(42);
    });
    auto* owner = E().CreateObject("Owner")->Add<Awaiter>();
    owner->StartRoutine(owner->Await(task));
    // The job spins until `release` is set, so these frames would hang if it ran on this thread or
    // if the frame waited for it.
    Step(3);
    EXPECT_FALSE(task.IsCompleted()) << "the frame goes on while the job runs";
    release = true;
    StepUntilDone(task);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(owner->resumed, 42);
    EXPECT_EQ(owner->resumedOn, std::this_thread::get_id()) << "resumed on the main thread";
}

TEST_F(TaskTest, ContinuationOfADestroyedOwnerIsDropped) {
    engine::TaskSource<int> source;
    auto* kept = E().CreateObject("Kept")->Add<Awaiter>();
    auto* gone = E().CreateObject("Gone")->Add<Awaiter>();
    int thenRuns = 0;
    source.GetTask().Then(*gone, [&](const Task<int>&) { ++thenRuns; });
    kept->StartRoutine(kept->Await(source.GetTask()));
    gone->StartRoutine(gone->Await(source.GetTask()));
    // Both a callback and a suspended routine hang on this owner. The Step that follows lets the
    // destruction take effect before the task completes.
    E().Destroy(&gone->Owner());
    Step();
    source.Succeed(7);
    Step();
    // The surviving owner awaited the same task, which proves that the result was delivered and
    // that the other callback was dropped.
    EXPECT_EQ(kept->resumed, 7);
    EXPECT_EQ(thenRuns, 0);
}

TEST_F(TaskTest, FailuresCarryTypeAndMessageAndUnobservedOnesAreLogged) {
    // An exception leaving the job becomes a fault: the type is the class name without its
    // namespace, the message is what().
    Task<int> thrown =
        Async().Run<int>([]() -> Outcome<int> { throw std::out_of_range("no row"); });
    StepUntilDone(thrown);
    ASSERT_TRUE(thrown.IsFaulted());
    EXPECT_EQ(thrown.Error().type, "out_of_range");
    EXPECT_EQ(thrown.Error().message, "no row");

    {
        // Both tasks end with this scope. The first one's failure goes unread and is logged;
        // Forget on the second keeps it quiet.
        Task<void> ignored = Task<void>::FromOutcome(Outcome<void>::Fail("NetError", "offline"));
        Task<void> forgotten = Task<void>::FromOutcome(Outcome<void>::Fail("QuietError", "x"));
        forgotten.Forget();
    }
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "NetError - offline"));
    EXPECT_FALSE(log.Has(engine::LogLevel::Error, "QuietError"));
}

TEST_F(TaskTest, FailureOfHandsOnAFailureOrACancellationAsAnotherType) {
    struct Case {
        Outcome<int> from;
        engine::TaskStatus status;
    };
    const Case cases[] = {{Outcome<int>::Fail("NetError", "offline"), engine::TaskStatus::Faulted},
                          {Outcome<int>::Cancelled(), engine::TaskStatus::Cancelled}};
    for (const Case& c : cases) {
        const Task<int> task = Task<int>::FromOutcome(c.from);
        // Covers both overloads, from a task and from a bare outcome. Type, message and status
        // carry over from int to string, and the value stays empty.
        for (const Outcome<std::string>& o :
             {engine::FailureOf<std::string>(task), engine::FailureOf<std::string>(c.from)}) {
            EXPECT_EQ(o.status, c.status);
            EXPECT_FALSE(o.value);
            EXPECT_EQ(o.error.type, c.from.error.type);
            EXPECT_EQ(o.error.message, c.from.error.message);
        }
    }
    // The test reads the error from the outcome and not from the task, so it is FailureOf that
    // counts as the look.
    EXPECT_FALSE(log.Has(engine::LogLevel::Error, "NetError")) << "handing it on looks at it";
}

TEST_F(TaskTest, ThenOnAFinishedTaskWaitsForTheAsyncStep) {
    Task<int> done = Task<int>::FromOutcome(Outcome<int>::Ok(1));
    auto* owner = E().CreateObject("Owner")->Add<Awaiter>();
    int runs = 0;
    // The task is finished already, yet the callback waits for the next Step, so a caller can
    // complete its own setup before the callback runs.
    done.Then(*owner, [&](const Task<int>& t) { runs += t.Result(); });
    EXPECT_EQ(runs, 0) << "never inside the caller";
    Step();
    EXPECT_EQ(runs, 1);
}

TEST_F(TaskTest, SettledWaitsAsAwaitDoesButLeavesAFailureUnread) {
    {
        engine::TaskSource<int> settled;
        engine::TaskSource<int> awaited;
        auto* a = E().CreateObject("A")->Add<Awaiter>();
        auto* b = E().CreateObject("B")->Add<Awaiter>();
        a->StartRoutine(a->AwaitSettled(settled.GetTask()));
        b->StartRoutine(b->Await(awaited.GetTask()));
        // Both sources fail before the one Step, in which both routines must resume.
        settled.Fail("SettledError", "nobody read it");
        awaited.Fail("AwaitedError", "read by the routine");
        Step();
        EXPECT_EQ(a->resumed, -1) << "resumed in the frame the task finished";
        EXPECT_EQ(b->resumed, -1);
    }
    // Checked after the scope has ended the sources: the two waits resumed alike, and they differ
    // only in whether the failure was seen.
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Unobserved task failure: SettledError"));
    EXPECT_FALSE(log.Has(engine::LogLevel::Error, "AwaitedError"));
}

}  // namespace
