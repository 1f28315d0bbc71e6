/// Keeps the started routines and resumes those whose wait is over, once a frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component& owner);
    /// Resumes every routine whose wait ended this frame; `delta` scaled, `realDelta` not.
    void Resume(double delta, double realDelta);
    /// Resumes the routine `id` now if it still runs and waits on something external.
    void ResumeExternal(RoutineHandle id);
    size_t Count() const { return entries.size(); }

private:
    struct Entry {
        RoutineHandle id;
        const Component* owner;
        std::weak_ptr<const void> ownerToken;
        Routine::Handle handle;
        bool stopped = false;
    };
    void Step(Entry& entry);
    /// nullptr once the routine is gone.
    Entry* FindEntry(RoutineHandle id);
    void Collect();

    std::vector<Entry> entries;
    RoutineHandle nextId = 1;
    int running = 0;
};

}  // namespace engine
