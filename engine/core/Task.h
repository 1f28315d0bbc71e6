/// Async tasks: a result that completes later (usually on a worker thread) and whose
/// continuations run on the main thread at the frame's async step (see AsyncService).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Cancelled };

/// Why a task failed: a short error type name (no namespace) and a readable message.
struct TaskError {
    std::string type;
    std::string message;
};

/// What a job hands back: a value, a failure or a cancellation. `void` tasks carry a monostate.
template <class T>
struct Outcome {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    TaskStatus status = TaskStatus::Succeeded;
    std::optional<Value> value;
    TaskError error;

    static Outcome Ok(Value v = {}) { return {TaskStatus::Succeeded, std::move(v), {}}; }
    static Outcome Fail(std::string type, std::string message) {
        return {TaskStatus::Faulted, std::nullopt, {std::move(type), std::move(message)}};
    }
    static Outcome Cancelled() { return {TaskStatus::Cancelled, std::nullopt, {}}; }
};

namespace detail {

/// Lives on the main thread only: workers hand their outcome to the AsyncService, which
/// applies it here at the async step.
class TaskStateBase : public std::enable_shared_from_this<TaskStateBase> {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    /// Logs a failure nobody looked at.
    virtual ~TaskStateBase();

    struct Continuation {
        bool hasOwner = false;
        std::weak_ptr<const void> owner;
        std::function<void()> run;
    };

    void AddContinuation(Continuation c);
    /// Marks the task done and runs (or drops) its continuations; main thread only.
    void Finish(TaskStatus finalStatus, TaskError failure);

    TaskStatus status = TaskStatus::Pending;
    TaskError error;
    bool observed = false;

private:
    std::vector<Continuation> continuations;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    std::optional<typename Outcome<T>::Value> value;
    void Apply(Outcome<T> outcome) {
        value = std::move(outcome.value);
        Finish(outcome.status, std::move(outcome.error));
    }
};

/// Schedules a function for the next async step of the current engine (main thread).
void PostToAsyncStep(std::function<void()> fn);

}  // namespace detail

template <class T>
class Task {
public:
    using Value = typename Outcome<T>::Value;
    using State = detail::TaskState<T>;

    Task() = default;
    explicit Task(std::shared_ptr<State> s) : state(std::move(s)) {}

    /// An already finished task (tests, cached answers).
    static Task FromOutcome(Outcome<T> outcome) {
        auto s = std::make_shared<State>();
        s->Apply(std::move(outcome));
        return Task(std::move(s));
    }

    bool IsValid() const { return state != nullptr; }
    /// Finished in any way: succeeded, faulted or cancelled.
    bool IsCompleted() const { return state && state->status != TaskStatus::Pending; }
    bool IsSucceeded() const { return state && state->status == TaskStatus::Succeeded; }
    bool IsFaulted() const {
        if (state) state->observed = true;
        return state && state->status == TaskStatus::Faulted;
    }
    bool IsCancelled() const { return state && state->status == TaskStatus::Cancelled; }
    TaskStatus Status() const { return state ? state->status : TaskStatus::Pending; }
    const TaskError& Error() const {
        ENGINE_ASSERT(state, "empty task");
        state->observed = true;
        return state->error;
    }
    /// The value of a succeeded task.
    const Value& Result() const {
        ENGINE_ASSERT(IsSucceeded() && state->value, "the task has no result");
        return *state->value;
    }

    /// Runs `fn` on the main thread at the async step once the task has finished; dropped when
    /// `owner` has been destroyed by then.
    void Then(const Object& owner, std::function<void(const Task&)> fn) const {
        AddContinuation(true, owner.Token(), std::move(fn));
    }
    /// Same without an owner: the caller makes sure whatever `fn` touches outlives the task.
    void ThenAlways(std::function<void(const Task&)> fn) const {
        AddContinuation(false, {}, std::move(fn));
    }
    /// Same, but does not count as looking at the outcome: an unobserved failure still gets
    /// logged (for bookkeeping by the service that made the task).
    void Watch(std::function<void(const Task&)> fn) const {
        const bool seen = state && state->observed;
        AddContinuation(false, {}, std::move(fn));
        state->observed = seen;
    }
    /// The outcome is deliberately ignored: a failure is not logged.
    void Forget() const {
        if (state) state->observed = true;
    }

    /// co_await inside a routine: resumes it at the async step once finished. A routine that
    /// ended meanwhile (owner destroyed, object deactivated) is not resumed.
    struct Awaiter {
        Task task;
        bool looks = true;  // whether waiting counts as looking at the outcome
        bool await_ready() const noexcept { return task.IsCompleted(); }
        void await_suspend(Routine::Handle h) {
            if (looks) task.state->observed = true;
            detail::SuspendRoutineOn(h, [s = task.state](std::function<void()> resume) {
                detail::TaskStateBase::Continuation c;
                c.run = std::move(resume);
                s->AddContinuation(std::move(c));
            });
        }
        Task await_resume() const noexcept { return task; }
    };
    Awaiter operator co_await() const {
        ENGINE_ASSERT(state, "awaiting an empty task");
        return Awaiter{*this};
    }
    /// `co_await task.Settled()`: the same wait, but like Watch it does not count as looking
    /// at the outcome, so a failure nobody reads is still logged.
    Awaiter Settled() const {
        ENGINE_ASSERT(state, "awaiting an empty task");
        return Awaiter{*this, false};
    }

private:
    void AddContinuation(bool hasOwner, std::weak_ptr<const void> owner,
                         std::function<void(const Task&)> fn) const {
        ENGINE_ASSERT(state, "empty task");
        state->observed = true;
        detail::TaskStateBase::Continuation c;
        c.hasOwner = hasOwner;
        c.owner = std::move(owner);
        // Weak: a pending state must not own itself through its own continuation list.
        c.run = [weak = std::weak_ptr<State>(state), fn = std::move(fn)] {
            if (auto s = weak.lock()) fn(Task(std::move(s)));
        };
        state->AddContinuation(std::move(c));
    }

    std::shared_ptr<State> state;
};

/// What a caller hands on when a task it waited for did not succeed: the same failure as an
/// outcome of its own type, or a cancellation when that task was cancelled.
template <class U, class T>
Outcome<U> FailureOf(const Task<T>& task) {
    ENGINE_ASSERT(task.IsCompleted() && !task.IsSucceeded(), "the task did not fail");
    if (!task.IsFaulted()) return Outcome<U>::Cancelled();
    return Outcome<U>::Fail(task.Error().type, task.Error().message);
}
/// Same for an outcome that did not succeed.
template <class U, class T>
Outcome<U> FailureOf(const Outcome<T>& outcome) {
    ENGINE_ASSERT(outcome.status != TaskStatus::Succeeded, "the outcome did not fail");
    if (outcome.status == TaskStatus::Cancelled) return Outcome<U>::Cancelled();
    return Outcome<U>::Fail(outcome.error.type, outcome.error.message);
}

/// A task completed by main-thread code (scripted answers, a routine's own end).
template <class T>
class TaskSource {
public:
    TaskSource() : state(std::make_shared<detail::TaskState<T>>()) {}
    Task<T> GetTask() const { return Task<T>(state); }
    /// The task finishes with `outcome` at the next async step; later calls are ignored.
    void Complete(Outcome<T> outcome) const {
        if (state->status != TaskStatus::Pending || *posted) return;
        *posted = true;
        detail::PostToAsyncStep(
            [s = state, o = std::move(outcome)]() mutable { s->Apply(std::move(o)); });
    }
    void Succeed(typename Outcome<T>::Value v = {}) const {
        Complete(Outcome<T>::Ok(std::move(v)));
    }
    void Fail(std::string type, std::string message) const {
        Complete(Outcome<T>::Fail(std::move(type), std::move(message)));
    }

private:
    std::shared_ptr<detail::TaskState<T>> state;
    std::shared_ptr<bool> posted = std::make_shared<bool>(false);
};

}  // namespace engine
