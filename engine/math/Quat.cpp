/*
 * Builds, combines and applies rotations held as quaternions, and converts them from and to Euler
 * angles and look directions. The rotation formulas assume unit length, which is why results that
 * may drift are normalized. Angles are degrees at the interface and radians inside.
 */
#include "engine/math/Quat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float DEG = std::numbers::pi_v<float> / 180.0f;

// fmod keeps the sign, so -90 stays -90 and becomes 270 here.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay in
    // range.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    // A quaternion holds half the angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    float h = degrees * DEG * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
           AngleAxis(zDeg, Vec3::Forward());
}

// The order matters: a * b rotates by b first, then by a.
Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Gives the same result as q * v * inverse(q) with two cross products, but only for a unit
// quaternion.
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = u.Cross(v) * 2.0f;
    return v + t * w + u.Cross(t);
}

Quat Quat::Normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-9f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0) return Identity();
    Vec3 r = up.Cross(f).Normalized();
    if (r.SqrLength() == 0) {
        // forward is parallel to up: any perpendicular right axis will do
        r = (std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward()).Cross(f).Normalized();
        r = f.Cross(r).Cross(f).Normalized();
        if (r.SqrLength() == 0) r = Vec3::Right();
    }
    // f and r are unit length and perpendicular, so u needs no normalizing.
    Vec3 u = f.Cross(r);
    // rotation matrix columns r, u, f to quaternion
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch works out one component from the diagonal, with s four times that component, and
    // divides by s for the others. Choosing by trace and largest diagonal entry keeps s well away
    // from zero. A half turn about x has diagonal (1, -1, -1): the trace is -1, s is 4 and x is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b's sign picks the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Here sin(theta) nears zero and the division below would lose precision; over so small an
    // angle a straight blend is close enough.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Vec3 Quat::EulerAngles() const {
    // R = Ry * Rx * Rz; the x angle comes from the rotated forward's height.
    Vec3 f = *this * Vec3::Forward();
    Vec3 u = *this * Vec3::Up();
    Vec3 r = *this * Vec3::Right();
    float horizontal = std::sqrt(f.x * f.x + f.z * f.z);
    float ax = std::atan2(-f.y, horizontal);  // atan2 stays precise near +-90 where asin does not
    float ay, az;
    if (horizontal > 1e-4f) {
        // Forward is unaffected by z, so it alone gives y. The heights of right and up are cos(x)
        // * sin(z) and cos(x) * cos(z), so their ratio gives z.
        ay = std::atan2(f.x, f.z);
        az = std::atan2(r.y, u.y);
    } else {
        // gimbal lock: fold z into y
        az = 0;
        // With z taken as 0, right is (cos(y), 0, -sin(y)).
        ay = std::atan2(-r.z, r.x);
    }
    return {Wrap360(ax / DEG), Wrap360(ay / DEG), Wrap360(az / DEG)};
}

float AngleBetween(Quat a, Quat b) {
    // atan2 of the relative rotation stays precise near zero, where acos does not
    Quat r = a.Inverse() * b;
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // The absolute value treats q and -q alike, so the result lies between 0 and 180.
    return 2.0f * std::atan2(v, std::fabs(r.w)) / DEG;
}

}  // namespace engine
