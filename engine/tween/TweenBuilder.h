/// Sets up a tween the TweenSystem has just started; chainable, and free to copy or drop.
#pragma once

#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenId.h"

namespace engine {

class TweenSystem;

class TweenBuilder {
public:
    TweenBuilder(TweenSystem& system, TweenId id) : system(&system), id(id) {}

    TweenBuilder& SetEase(Ease ease);
    /// Seconds before it starts (negative counts as 0); its start value is read when the
    /// delay has passed, and nothing is applied before.
    TweenBuilder& SetDelay(float seconds);
    /// Runs on real time, unaffected by the time scale. Inside a sequence the sequence's
    /// clock counts instead.
    TweenBuilder& SetUnscaled(bool value = true);
    /// Called once, after the final value is applied; never when killed or when the target
    /// dies. It may start and kill tweens.
    TweenBuilder& OnComplete(std::function<void()> callback);
    /// Plays `count` times in a row (-1 forever); with yoyo every second run plays backwards.
    TweenBuilder& SetLoops(int count, bool yoyo = false);

    TweenId Id() const { return id; }
    operator TweenId() const { return id; }

private:
    TweenSystem* system;
    TweenId id;
};

}  // namespace engine
