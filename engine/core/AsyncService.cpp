/*
 * Passes work from the main thread to a few workers and the results back. Submit queues a job,
 * WorkerLoop runs it, and the closure built by Run hands its outcome to Finished; OnStep then
 * applies it in the Async step, along with due entries from Post. The mutex guards the queues
 * shared with the workers, while `delayed` is used without it and so must stay on the main thread.
 */
#include "engine/core/AsyncService.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

std::string ExceptionTypeName(const std::exception& e) {
    const char* raw = typeid(e).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : raw;
    // __cxa_demangle allocates with malloc, so its buffer is released with free, which also
    // accepts null.
    std::free(demangled);
    if (auto cut = name.rfind("::"); cut != std::string::npos) name.erase(0, cut + 2);
    return name;
}

void detail::PostToAsyncStep(std::function<void()> fn) {
    Engine::Current().Get<AsyncService>().Post(std::move(fn));
}

AsyncService::~AsyncService() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        jobs.clear();
    }
    wake.notify_all();
    // Joined with the mutex released, because a worker must lock it to see `stopping` and return.
    for (std::thread& t : workers) t.join();
    // Results nobody will run: their continuations point into a world that is going away.
    finished.clear();
    delayed.clear();
}

void AsyncService::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
        // Workers start with the first job, so engines that never go async make no threads.
        if (workers.size() < WORKERS && workers.size() < jobs.size() + running) {
            // Counts the job just queued: with one running and one queued, demand is 2, so a lone
            // worker gets a second beside it.
            workers.emplace_back([this] { WorkerLoop(); });
        }
    }
    wake.notify_one();
}

void AsyncService::WorkerLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (stopping) return;
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        ++running;
        lock.unlock();
        // Runs unlocked so that other workers can take jobs and this one can lock the mutex in
        // Finished.
        job();
        job = nullptr;
        lock.lock();
        --running;
    }
}

void AsyncService::Finished(std::function<void()> apply) {
    std::lock_guard lock(mutex);
    finished.push_back(std::move(apply));
}

size_t AsyncService::PendingJobs() const {
    std::lock_guard lock(mutex);
    return jobs.size() + running;
}

void AsyncService::Post(std::function<void()> fn, int frames) {
    delayed.push_back({engine.time.frame + (frames < 0 ? 0 : frames), std::move(fn)});
}

void AsyncService::OnStep(FrameStep step) {
    if (step != FrameStep::Async) return;
    const long long frame = engine.time.frame;
    // Continuations may finish further tasks or post more work for this step: keep going until
    // nothing is left that is due now.
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex);
            // Swapped out so the continuations run without the lock and may submit new jobs.
            batch.swap(finished);
        }
        for (size_t i = 0; i < delayed.size();) {
            if (delayed[i].dueFrame <= frame) {
                batch.push_back(std::move(delayed[i].fn));
                delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (batch.empty()) return;
        for (auto& fn : batch) fn();
    }
}

}  // namespace engine
