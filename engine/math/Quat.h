/// Unit quaternion rotations and the game's Euler convention (degrees; z, then x, then y,
/// each about the world axes: q = qy * qx * qz).
#pragma once

#include "engine/math/Vec.h"

namespace engine {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    /// Rotation of `degrees` about the (unit) `axis`.
    static Quat AngleAxis(float degrees, Vec3 axis);
    /// Euler angles in degrees, applied z first, then x, then y, about world axes.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    /// Rotation whose +z points along `forward` and whose +y leans towards `up`.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    /// Shortest-path spherical interpolation, t clamped to [0, 1].
    static Quat Slerp(Quat a, Quat b, float t);

    Quat operator*(Quat o) const;
    Vec3 operator*(Vec3 v) const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;
    /// Euler angles in degrees (each in [0, 360)) that rebuild this rotation with Euler().
    Vec3 EulerAngles() const;
    bool operator==(const Quat&) const = default;
};

/// Angle between two rotations in degrees.
float AngleBetween(Quat a, Quat b);

}  // namespace engine
