/*
 * Takes a task from pending to finished: continuations wait in a list until Finish runs them in
 * the order they were added, skipping those whose owner has expired.
 */
#include "engine/core/Task.h"

#include "engine/core/Log.h"

namespace engine::detail {

TaskStateBase::~TaskStateBase() {
    if (status == TaskStatus::Faulted && !observed) {
        Log::Error("Unobserved task failure: " + error.type + " - " + error.message);
    }
}

void TaskStateBase::AddContinuation(Continuation c) {
    if (status == TaskStatus::Pending) {
        continuations.push_back(std::move(c));
        return;
    }
    // Already finished: still run it at the async step, never inside the caller.
    PostToAsyncStep([c = std::move(c), keep = shared_from_this()] {
        if (!c.hasOwner || !c.owner.expired()) c.run();
    });
}

void TaskStateBase::Finish(TaskStatus finalStatus, TaskError failure) {
    if (status != TaskStatus::Pending) return;
    status = finalStatus;
    error = std::move(failure);
    // The status is already set and the list moved out, so a continuation that adds another one
    // posts it instead of growing the list being walked.
    std::vector<Continuation> run = std::move(continuations);
    continuations.clear();
    for (Continuation& c : run) {
        if (c.hasOwner && c.owner.expired()) continue;
        c.run();
    }
}

}  // namespace engine::detail
