/// How the camera brain moves from one shot to the next: a curve and a length in seconds.
#pragma once

namespace engine {

struct CameraBlend {
    enum class Style { Cut, Linear, EaseInOut };

    Style style = Style::EaseInOut;
    /// Seconds of scaled time; 0 (or less) cuts.
    float time = 2;

    /// Share of the way done at `elapsed` seconds into the blend, 0..1.
    float Progress(float elapsed) const;
    bool Cuts() const { return style == Style::Cut || time <= 0; }
};

}  // namespace engine
