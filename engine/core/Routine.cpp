/*
 * Runs routines as coroutines that suspend on a wait and are resumed by the scheduler. Start runs
 * a routine to its first wait; after that Resume checks the waits once per pass, and
 * ResumeExternal continues those that depend on a callback. Ended or stopped routines are only
 * marked, and Collect frees them once no routine is running. Entries are found by id because the
 * list can move while a routine runs.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // No exception may cross the frame loop: report it and end the routine.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    // Resume skips a wait set in the current frame, so the wait starts counting in the next one.
    state.setAtFrame = Engine::Current().time.frame;
    h.promise().wait = std::move(state);
}

void detail::SuspendRoutineOn(Routine::Handle h,
                              const std::function<void(std::function<void()>)>& subscribe) {
    WaitState state;
    state.kind = WaitKind::External;
    // The wait is recorded before subscribing, because ResumeExternal ignores a routine whose wait
    // isn't External.
    WaitAwaiter{std::move(state)}.await_suspend(h);
    const RoutineHandle id = h.promise().id;
    // Captures the id rather than the coroutine handle, so a callback that comes after the routine
    // was freed finds no entry and does nothing.
    subscribe([id] {
        if (Engine* e = Engine::CurrentOrNull()) e->routines.ResumeExternal(id);
    });
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries) {
        if (e.handle) e.handle.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineHandle id = nextId++;
    h.promise().id = id;
    entries.push_back({id, &owner, owner.Token(), h});
    // Runs now up to its first wait; the entry is found again by id since Step may grow the list.
    Step(entries.back());
    Collect();
    return id;
}

void RoutineScheduler::Step(Entry& entry) {
    Routine::Handle h = entry.handle;
    RoutineHandle id = entry.id;
    // A count rather than a flag, since a running routine can start another and nest this call.
    ++running;
    h.resume();
    --running;
    // `entry` may have moved while the routine ran; look it up again.
    if (Entry* e = FindEntry(id); e && h.done()) e->stopped = true;
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineHandle id) {
    for (Entry& e : entries) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

void RoutineScheduler::Collect() {
    if (running > 0) return;  // a routine is on the stack: its frame must live until it yields
    std::erase_if(entries, [](Entry& e) {
        if (!e.stopped) return false;
        e.handle.destroy();
        return true;
    });
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    // A routine may stop itself: the mark keeps it from being resumed, and its frame is freed
    // after it yields.
    if (Entry* e = FindEntry(handle)) e->stopped = true;
    Collect();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (auto& e : entries) {
        if (e.owner == &owner) e.stopped = true;
    }
    Collect();
}

void RoutineScheduler::ResumeExternal(RoutineHandle id) {
    if (Entry* e = FindEntry(id)) {
        if (e->stopped || e->handle.promise().wait.kind != WaitKind::External) return;
        // The owner was freed, so the routine is ended instead of running on against it.
        if (e->ownerToken.expired()) {
            e->stopped = true;
        } else {
            // Cleared first so that a repeated callback is ignored until the routine waits on
            // External again.
            e->handle.promise().wait.kind = WaitKind::None;
            Step(*e);
        }
    }
    Collect();
}

void RoutineScheduler::Resume(double delta, double realDelta) {
    long long frame = Engine::Current().time.frame;
    size_t count = entries.size();  // routines started during this pass wait for the next frame
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (e.stopped) continue;
        if (e.ownerToken.expired()) {
            e.stopped = true;
            continue;
        }
        WaitState& w = e.handle.promise().wait;
        if (w.setAtFrame == frame) continue;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::Frames:
                // A wait of 2 frames set in frame 10 is skipped there, drops to 1 in frame 11 and
                // is ready in frame 12.
                ready = --w.frames <= 0;
                break;
            case WaitKind::ScaledSeconds:
                w.elapsed += delta;
                // Waiting 0.25 s with deltas of 0.1 is ready on the third pass, at about 0.3.
                ready = w.elapsed >= w.seconds;
                break;
            case WaitKind::RealSeconds:
                w.elapsed += realDelta;
                ready = w.elapsed >= w.seconds;
                break;
            case WaitKind::Condition:
                ready = !w.condition || w.condition();
                break;
            // Never ready here; only ResumeExternal continues it.
            case WaitKind::External:
                break;
        }
        if (ready) {
            // Cleared before the step, because the routine's next wait is written to the same
            // place and would be wiped afterwards.
            w.kind = WaitKind::None;
            Step(entries[i]);
        }
    }
    Collect();
}

}  // namespace engine
