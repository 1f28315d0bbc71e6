/// The state of one tween or sequence while the TweenSystem runs it.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenDriver.h"
#include "engine/tween/TweenId.h"

namespace engine {

struct TweenRecord {
    /// One step of a sequence: a tween it took over, or a callback.
    struct Entry {
        double start = 0;  // seconds into the sequence
        TweenId tween = 0;
        std::function<void()> callback;
        bool fired = false;
    };

    TweenId id = 0;
    std::weak_ptr<const void> target;
    bool hasTarget = false;               // an empty token never expires
    std::unique_ptr<TweenDriver> driver;  // empty for a sequence
    std::function<void()> onComplete;
    double elapsed = 0;  // seconds on this tween's clock, delay included
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::Linear;
    int loops = 1;  // -1 forever
    bool yoyo = false;
    bool unscaled = false;
    bool started = false;     // the delay has passed and the start value is read
    bool done = false;        // finished or killed; swept at the end of the step
    bool completing = false;  // jumping to its end, so completing it again is a no-op
    TweenId sequence = 0;     // the sequence that runs this one, 0 when it runs on its own

    bool isSequence = false;
    std::vector<Entry> entries;
    double end = 0;        // where the next Append goes
    double lastStart = 0;  // where a Join goes

    /// Seconds from its start to its end on its own clock; infinite when looping forever.
    double Length() const {
        if (isSequence) return delay + end;
        if (loops < 0 && duration > 0) return INFINITY;
        return delay + static_cast<double>(duration) * (loops < 0 ? 1 : loops);
    }
    /// Eased progress it ends on: a yoyo with an even number of runs ends where it began.
    float FinalProgress() const { return yoyo && loops > 0 && loops % 2 == 0 ? 0.0f : 1.0f; }
};

}  // namespace engine
