/// Lays out a sequence the TweenSystem has just started: tweens one after another or side by
/// side, pauses and callbacks. Chainable, and free to copy or drop.
#pragma once

#include <functional>

#include "engine/tween/TweenId.h"

namespace engine {

class TweenSystem;

class SequenceBuilder {
public:
    SequenceBuilder(TweenSystem& system, TweenId id) : system(&system), id(id) {}

    /// Takes the tween over: it starts when everything placed so far has ended, runs on the
    /// sequence's clock and stops with the sequence. Its delay, loops and ease still apply;
    /// set them before appending, as later changes do not move what comes after it (the
    /// sequence still waits for it to end). A tween that has already ended is skipped with a
    /// warning.
    SequenceBuilder& Append(TweenId tween);
    /// Like Append, but starts together with the tween appended or joined last.
    SequenceBuilder& Join(TweenId tween);
    /// Pushes whatever is appended next `seconds` later.
    SequenceBuilder& AppendInterval(float seconds);
    /// Calls `callback` once, when the sequence reaches the current end.
    SequenceBuilder& AppendCallback(std::function<void()> callback);
    /// Called once when every entry has ended; never when killed or when the owner dies.
    SequenceBuilder& OnComplete(std::function<void()> callback);
    /// Runs the sequence, and all it holds, on real time.
    SequenceBuilder& SetUnscaled(bool value = true);

    TweenId Id() const { return id; }
    operator TweenId() const { return id; }

private:
    void Place(TweenId tween, bool join);

    TweenSystem* system;
    TweenId id;
};

}  // namespace engine
