/// Shared setup of the tween tests: a fresh engine, its tween system and float gauges that
/// tweens drive on components (so a write after the component is freed trips the sanitizer).
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "support/SceneTestContext.h"

namespace tweentest {

/// A float a tween writes, counting the writes.
class Gauge : public engine::Component {
public:
    float value = 0;
    int writes = 0;
};

class TweenFixture : public testsupport::SceneTestContext {
protected:
    engine::TweenSystem& Tw() { return E().Get<engine::TweenSystem>(); }

    /// One frame of `seconds` (at most TimeState::MAX_DELTA).
    void Frame(double seconds) { E().Frame(seconds); }

    Gauge* NewGauge(float value = 0) {
        Gauge* g = E().CreateObject("Gauge")->Add<Gauge>();
        g->value = value;
        return g;
    }

    /// Tweens the gauge's value; its liveness is the gauge component's.
    engine::TweenBuilder TweenGauge(Gauge* g, float to, float duration) {
        return Tw().Float(
            g->Token(), [g] { return g->value; },
            [g](float v) {
                g->value = v;
                ++g->writes;
            },
            to, duration);
    }
};

}  // namespace tweentest
