/// Runs jobs on a small worker pool and finishes their tasks on the main thread at the frame's
/// async step (FrameStep::Async), together with anything posted there by main-thread code.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Service.h"
#include "engine/core/Task.h"

namespace engine {

class AsyncService : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::AsyncTasks;
    static constexpr int WORKERS = 3;

    explicit AsyncService(Engine& engine) : Service(engine) {}
    /// Drops queued jobs and finished results; waits for the jobs already running.
    ~AsyncService() override;

    /// Runs `job` on a worker; the task finishes with its outcome at a later async step. A job
    /// that throws fails the task with the exception's class name and message.
    template <class T>
    Task<T> Run(std::function<Outcome<T>()> job);

    /// Runs `fn` on the main thread at the async step `frames` frames from now (0: the next
    /// async step, which may be this frame's).
    void Post(std::function<void()> fn, int frames = 0);

    /// Jobs queued or running on the workers.
    size_t PendingJobs() const;

    void OnStep(FrameStep step) override;

private:
    void Submit(std::function<void()> job);
    void WorkerLoop();
    void Finished(std::function<void()> apply);

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<std::function<void()>> finished;  // filled by workers, drained at the step
    size_t running = 0;
    bool stopping = false;
    std::vector<std::thread> workers;

    struct Delayed {
        long long dueFrame;
        std::function<void()> fn;
    };
    std::vector<Delayed> delayed;  // main thread only
};

/// The short class name of a caught exception, without namespaces ("runtime_error").
std::string ExceptionTypeName(const std::exception& e);

template <class T>
Task<T> AsyncService::Run(std::function<Outcome<T>()> job) {
    auto state = std::make_shared<detail::TaskState<T>>();
    Submit([this, state, job = std::move(job)]() mutable {
        Outcome<T> outcome;
        try {
            outcome = job();
        } catch (const std::exception& e) {
            outcome = Outcome<T>::Fail(ExceptionTypeName(e), e.what());
        } catch (...) {
            outcome = Outcome<T>::Fail("Exception", "unknown failure");
        }
        // The state moves into the queue so that it is only ever released on the main thread.
        Finished(
            [s = std::move(state), o = std::move(outcome)]() mutable { s->Apply(std::move(o)); });
    });
    return Task<T>(state);
}

}  // namespace engine
