/*
 * Finds where a moving point first meets a box, either plain or rounded by a radius. Touches
 * settles a start already in range, then hands the path to RayRounded, which clips the ray against
 * the box grown on each side and, where it enters beyond an edge or corner, tests edges as
 * capsules. Directions must have unit length, which makes t a distance, and a capsule sweep needs
 * the box stretched beforehand.
 */
#include "engine/physics/BoxSweep.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

struct Slab {
    float enter = -INF;
    float exit = INF;
    int axis = -1;
};

// Narrows [enter, exit] one axis at a time; the axis entered last is the face hit. With the origin
// inside the box, enter comes out negative and the result is still true, so callers test it
// themselves.
bool ClipSlabs(Vec3 origin, Vec3 dir, const Bounds& box, Slab& s) {
    for (int a = 0; a < 3; ++a) {
        // Nearly parallel to these faces: dividing would blow up, so the origin just has to lie
        // between them.
        if (std::fabs(dir[a]) < 1e-12f) {
            if (origin[a] < box.min[a] || origin[a] > box.max[a]) return false;
            continue;
        }
        float inv = 1.0f / dir[a];
        float t1 = (box.min[a] - origin[a]) * inv;
        float t2 = (box.max[a] - origin[a]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > s.enter) {
            s.enter = t1;
            s.axis = a;
        }
        s.exit = std::min(s.exit, t2);
        if (s.enter > s.exit) return false;
    }
    return s.exit >= 0;
}

Vec3 AxisNormal(int axis, Vec3 dir) {
    Vec3 n;
    n[axis] = dir[axis] > 0 ? -1.0f : 1.0f;
    return n;
}

// Ray against a sphere; the origin is outside it.
float RaySphere(Vec3 origin, Vec3 dir, Vec3 centre, float radius) {
    Vec3 m = origin - centre;
    // Takes the near root of t*t + 2bt + c = 0, which holds for a unit dir. From 5 units away,
    // heading straight at radius 1: b = -5, c = 24, disc = 1, t = 4.
    float b = m.Dot(dir);
    float c = m.Dot(m) - radius * radius;
    if (c > 0 && b > 0) return INF;
    float disc = b * b - c;
    if (disc < 0) return INF;
    return std::max(0.0f, -b - std::sqrt(disc));
}

// Ray against a capsule whose segment runs along `axis` from `a` (lowest) over `length`.
float RayAxisCapsule(Vec3 origin, Vec3 dir, Vec3 a, int axis, float length, float radius) {
    int i = (axis + 1) % 3;
    int j = (axis + 2) % 3;
    float best = INF;
    float ox = origin[i] - a[i];
    float oy = origin[j] - a[j];
    float dx = dir[i];
    float dy = dir[j];
    float qa = dx * dx + dy * dy;
    float qc = ox * ox + oy * oy - radius * radius;
    // The side is a circle in the plane across the axis. A ray along the axis, or one starting
    // within the infinite cylinder, can only come in through the end spheres tested below.
    if (qa > 1e-12f && qc > 0) {
        float qb = ox * dx + oy * dy;
        float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            float t = (-qb - std::sqrt(disc)) / qa;
            float along = origin[axis] + dir[axis] * t - a[axis];
            if (t >= 0 && along >= 0 && along <= length) best = t;
        }
    }
    Vec3 b = a;
    b[axis] += length;
    best = std::min(best, RaySphere(origin, dir, a, radius));
    best = std::min(best, RaySphere(origin, dir, b, radius));
    return best;
}

}  // namespace

Vec3 BoxSweep::ClosestPoint(const Bounds& box, Vec3 p) {
    return {std::clamp(p.x, box.min.x, box.max.x), std::clamp(p.y, box.min.y, box.max.y),
            std::clamp(p.z, box.min.z, box.max.z)};
}

Bounds BoxSweep::Stretch(const Bounds& box, float halfSegment) {
    Vec3 up{0, halfSegment, 0};
    return {box.min - up, box.max + up};
}

bool BoxSweep::Ray(Vec3 origin, Vec3 dir, float maxT, const Bounds& box, Contact& out) {
    Slab s;
    if (!ClipSlabs(origin, dir, box, s) || s.axis < 0 || s.enter < 0 || s.enter > maxT) {
        return false;
    }
    out.t = s.enter;
    out.normal = AxisNormal(s.axis, dir);
    return true;
}

bool BoxSweep::RayRounded(Vec3 origin, Vec3 dir, float maxT, const Bounds& box, float radius,
                          Contact& out) {
    Vec3 grow{radius, radius, radius};
    Slab s;
    if (!ClipSlabs(origin, dir, {box.min - grow, box.max + grow}, s) || s.enter > maxT) {
        return false;
    }
    float enter = std::max(s.enter, 0.0f);
    Vec3 p = origin + dir * enter;
    // Which sides of the unrounded box the entry point lies beyond tells the feature hit:
    // one side is a flat face, two an edge, three a corner.
    int low = 0;
    int high = 0;
    for (int a = 0; a < 3; ++a) {
        if (p[a] < box.min[a]) low |= 1 << a;
        if (p[a] > box.max[a]) high |= 1 << a;
    }
    // For a box from 0 to 1 on each axis and an entry at (-0.5, 1.3, 0.5), low = 1 and high = 2,
    // so outside = 3 and count = 2: the edge running along z.
    int outside = low | high;
    int count = (outside & 1) + ((outside >> 1) & 1) + ((outside >> 2) & 1);
    if (count <= 1 && s.axis >= 0) {
        out.t = enter;
        if (s.enter >= 0) {
            out.normal = AxisNormal(s.axis, dir);
        } else {
            // Rounding put a start on the rim just inside it: face it as a resting contact.
            Vec3 n = (origin - ClosestPoint(box, origin)).Normalized();
            out.normal = n == Vec3{} ? -dir : n;
        }
        return true;
    }
    Vec3 corner;
    for (int a = 0; a < 3; ++a) corner[a] = (high >> a) & 1 ? box.max[a] : box.min[a];
    float best = INF;
    for (int axis = 0; axis < 3; ++axis) {
        // For an edge, only the axis the point is not outside on is left; for a corner, all three
        // edges meeting there are tested.
        if (count == 2 && (outside >> axis) & 1) continue;
        Vec3 a = corner;
        a[axis] = box.min[axis];
        best = std::min(
            best, RayAxisCapsule(origin, dir, a, axis, box.max[axis] - box.min[axis], radius));
    }
    if (best > maxT) return false;
    Vec3 hit = origin + dir * best;
    Vec3 n = (hit - ClosestPoint(box, hit)).Normalized();
    out.t = best;
    out.normal = n == Vec3{} ? -dir : n;
    return true;
}

bool BoxSweep::Touches(Vec3 from, Vec3 to, const Bounds& stretched, float radius, float& t) {
    Vec3 gap = from - ClosestPoint(stretched, from);
    // A start already in range counts at distance 0; RayRounded needs its origin outside the
    // radius.
    if (gap.SqrLength() <= radius * radius) {
        t = 0;
        return true;
    }
    Vec3 path = to - from;
    float length = path.Length();
    if (length < 1e-7f) return false;
    Contact c;
    if (!RayRounded(from, path / length, length, stretched, radius, c)) return false;
    t = c.t;
    return true;
}

}  // namespace engine
