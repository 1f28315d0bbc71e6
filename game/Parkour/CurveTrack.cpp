/*
 * Keeps one curve window at a time and derives the track's sideways offset, heading and lane
 * positions from it. OnFrame moves the window along with the runner's z, and the const queries
 * only read that state, so their answers for the same z change when a window opens or closes.
 */
#include "game/Parkour/CurveTrack.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Parkour/LevelGenerator.h"
#include "game/Parkour/PlayerController.h"

namespace {
constexpr float OPEN_BEFORE_START = 50;
constexpr float CLOSE_AFTER_END = 20;
}  // namespace

void CurveTrack::OnCreated() {
    Instance = this;
}

void CurveTrack::OnFirstFrame() {
    if (auto* runner = GetEngine().FindFirst<PlayerController>()) player = &runner->Owner();
    // The negated comparison also catches NaN, which a plain test for <= 0 would let through.
    if (!(curveSegmentLength > 0)) {
        // A window without length has no profile to sample: leave the track straight.
        engine::Log::Warning("CurveTrack: curveSegmentLength " +
                             std::to_string(curveSegmentLength) +
                             " is not positive; curves are off");
        // Without a player OnFrame returns at once, so inCurve stays false and the queries report
        // a straight track.
        player.Reset();
    }
    if (!(normalSegmentMin >= 0) || !(normalSegmentMax >= normalSegmentMin)) {
        // A negative or inverted band would open and close a window every frame.
        const float lo = normalSegmentMin >= 0 ? normalSegmentMin : 0.0f;
        // A band of 300 to 200 becomes 300 to 300, and -50 to 100 becomes 0 to 100.
        const float hi = normalSegmentMax >= lo ? normalSegmentMax : lo;
        engine::Log::Warning("CurveTrack: straight stretches of " +
                             std::to_string(normalSegmentMin) + " to " +
                             std::to_string(normalSegmentMax) + " make no sense; using " +
                             std::to_string(lo) + " to " + std::to_string(hi));
        normalSegmentMin = lo;
        normalSegmentMax = hi;
    }
    nextCurveStart = engine::Rng::Float(normalSegmentMin, normalSegmentMax);
}

void CurveTrack::OnFrame() {
    if (!player) return;
    const float z = player->transform.Position().z;
    // With a start at 300 and a length of 80, the window opens once z passes 250, bends from 300
    // to 380 and closes once z passes 400. Until then nextCurveStart is the start of the current
    // window, so it must not be redrawn earlier.
    if (!inCurve && z > nextCurveStart - OPEN_BEFORE_START) {
        inCurve = true;
        currentCurveEnd = nextCurveStart + curveSegmentLength;
        curveDirection = engine::Rng::Unit() > 0.5f ? 1 : -1;
    }
    if (inCurve && z > currentCurveEnd + CLOSE_AFTER_END) {
        inCurve = false;
        nextCurveStart = z + engine::Rng::Float(normalSegmentMin, normalSegmentMax);
    }
}

bool CurveTrack::InWindow(float z) const {
    return inCurve && z >= nextCurveStart && z <= currentCurveEnd;
}

float CurveTrack::GetCurveOffset(float z) const {
    if (!InWindow(z) || curveSegmentLength <= 0) return 0;
    const float t = (z - nextCurveStart) / curveSegmentLength;
    return bendCurve.Evaluate(t) * curveIntensity * static_cast<float>(curveDirection);
}

float CurveTrack::GetCurveAngle(float z) const {
    if (!InWindow(z) || curveSegmentLength <= 0) return 0;
    const float t = std::clamp((z - nextCurveStart) / curveSegmentLength, 0.0f, 1.0f);
    // The difference across a tenth of the window stands in for the slope. A difference of 0.15 at
    // intensity 2 and direction 1 gives 0.15 * 2 * 20 = 6 degrees.
    const float slope = bendCurve.Evaluate(t + 0.05f) - bendCurve.Evaluate(t - 0.05f);
    return std::clamp(slope * curveIntensity * static_cast<float>(curveDirection) * 20, -25.0f,
                      25.0f);
}

float CurveTrack::GetLaneX(int lane, float z) const {
    const float w = LevelGenerator::Instance ? LevelGenerator::Instance->laneWidth : 1.0f;
    return w * static_cast<float>(lane - 1) + GetCurveOffset(z);
}
