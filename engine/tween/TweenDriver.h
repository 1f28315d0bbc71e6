/// What a tween animates: reads its start when the tween begins and writes eased progress.
#pragma once

namespace engine {

class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    /// Reads the start value; runs once, when the tween's delay has passed.
    virtual void Begin() = 0;
    /// Writes the value at eased progress `k` (0 = start, 1 = end; overshooting eases leave
    /// [0, 1]).
    virtual void Apply(float k) = 0;
};

}  // namespace engine
