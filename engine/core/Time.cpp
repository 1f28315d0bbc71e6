/*
 * Turns each frame's real delta into the clock's values and gives game code static access to them
 * through the current engine.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

void TimeState::Advance(double realSeconds) {
    // After a 2 s stall at scale 0.5, realTime grows by only 0.333 and time by 0.167; a negative
    // delta counts as 0.
    realDelta = std::clamp(realSeconds, 0.0, MAX_DELTA);
    delta = realDelta * scale;
    realTime += realDelta;
    time += delta;
    ++frame;
}

float GameTime::Delta() {
    return static_cast<float>(Engine::Current().time.delta);
}
float GameTime::RealDelta() {
    return static_cast<float>(Engine::Current().time.realDelta);
}
double GameTime::Now() {
    return Engine::Current().time.time;
}
double GameTime::RealNow() {
    return Engine::Current().time.realTime;
}
float GameTime::Scale() {
    return Engine::Current().time.scale;
}
void GameTime::SetScale(float scale) {
    Engine::Current().time.scale = std::max(0.0f, scale);
}
long long GameTime::Frame() {
    return Engine::Current().time.frame;
}
void GameTime::RequestFrameRate(int fps) {
    Engine::Current().time.targetFrameRate = fps;
}

}  // namespace engine
