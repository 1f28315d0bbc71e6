/// The frame clock: real and scaled deltas, the time scale, frame count and the frame-rate
/// request. Only the app reads a real clock; the engine is handed each frame's real delta.
#pragma once

namespace engine {

struct TimeState {
    static constexpr double MAX_DELTA = 1.0 / 3.0;
    static constexpr double DEFAULT_STEP = 1.0 / 144.0;

    double realDelta = 0;  // this frame's real seconds, capped at MAX_DELTA
    double delta = 0;      // realDelta * scale
    double realTime = 0;   // real seconds since the engine started
    double time = 0;       // scaled seconds since the engine started
    float scale = 1;
    long long frame = 0;  // frames begun so far (the first frame is 1)
    int targetFrameRate = -1;

    void Advance(double realSeconds);
};

/// Static access to the current engine's clock for game code.
class GameTime {
public:
    /// Scaled seconds of this frame.
    static float Delta();
    /// Real seconds of this frame, unaffected by the time scale.
    static float RealDelta();
    static double Now();
    static double RealNow();
    static float Scale();
    static void SetScale(float scale);
    static long long Frame();
    /// Asks the app for a frame rate; the fixed step stays the game's.
    static void RequestFrameRate(int fps);
};

}  // namespace engine
