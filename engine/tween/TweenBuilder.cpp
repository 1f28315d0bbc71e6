/*
 * Applies settings to a running tween's record, looked up by id on each call, so the builder owns
 * nothing and copies of it act on the same tween.
 */
#include "engine/tween/TweenBuilder.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// A kept builder may outlive its tween; once the record is swept there is nothing to set.

TweenBuilder& TweenBuilder::SetEase(Ease ease) {
    if (TweenRecord* t = system->Lookup(id)) t->ease = ease;
    return *this;
}

TweenBuilder& TweenBuilder::SetDelay(float seconds) {
    if (TweenRecord* t = system->Lookup(id)) t->delay = std::max(0.0f, seconds);
    return *this;
}

TweenBuilder& TweenBuilder::SetUnscaled(bool value) {
    if (TweenRecord* t = system->Lookup(id)) t->unscaled = value;
    return *this;
}

TweenBuilder& TweenBuilder::OnComplete(std::function<void()> callback) {
    // Replaces an earlier callback; only one is kept.
    if (TweenRecord* t = system->Lookup(id)) t->onComplete = std::move(callback);
    return *this;
}

TweenBuilder& TweenBuilder::SetLoops(int count, bool yoyo) {
    // Checked before the lookup, so a bad count is caught even if the tween is gone. Zero is not
    // accepted.
    ENGINE_ASSERT(count == -1 || count >= 1, "loop count is -1 (forever) or at least 1");
    if (TweenRecord* t = system->Lookup(id)) {
        t->loops = count;
        t->yoyo = yoyo;
    }
    return *this;
}

}  // namespace engine
