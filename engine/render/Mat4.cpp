/*
 * Builds the renderer's transform and projection matrices and applies them to points and
 * directions. Vectors are columns, so in a product the right-hand matrix acts first. The builders
 * start from the default identity and overwrite only the elements they need. Perspective leaves
 * its divisor in w, which MultiplyPoint divides by and MultiplyPoint3x4 ignores.
 */
#include "engine/render/Mat4.h"

#include <cmath>
#include <numbers>

#include "engine/core/Transform.h"

namespace engine {

Mat4 Mat4::Translation(Vec3 t) {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Mat4 Mat4::Rotation(Quat q) {
    // The columns are the rotated basis vectors, which keeps this exactly in step with
    // Quat * Vec3.
    Vec3 cols[3] = {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r.At(0, c) = cols[c].x;
        r.At(1, c) = cols[c].y;
        r.At(2, c) = cols[c].z;
    }
    return r;
}

Mat4 Mat4::Trs(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 r = Rotation(rotation);
    // Scaling column c by scale[c] equals multiplying by a scale matrix on the right, so scale
    // acts along the local axes before rotation.
    for (int c = 0; c < 3; ++c) {
        float s = scale[c];
        for (int row = 0; row < 3; ++row) r.At(row, c) *= s;
    }
    r.At(0, 3) = position.x;
    r.At(1, 3) = position.y;
    r.At(2, 3) = position.z;
    return r;
}

Mat4 Mat4::ObjectToWorld(const Transform& transform) {
    Mat4 local = Trs(transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale());
    const Transform* parent = transform.Parent();
    // Recurses to the root; the parent stays on the left so that the local placement is applied
    // first.
    return parent ? ObjectToWorld(*parent) * local : local;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) {
    // Inverse of a rigid pose: transposed rotation, then the negated, rotated translation.
    Mat4 r = Rotation(rotation.Inverse());
    Vec3 t = r.MultiplyVector(-position);
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    float f = 1.0f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
    Mat4 r;
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.At(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    // Copies eye-space z into w, so the divide shrinks distant points. With near 1 and far 3 the
    // depth row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1. Equal planes would
    // divide by zero.
    r.At(3, 2) = 1;
    r.At(3, 3) = 0;
    return r;
}

Mat4 Mat4::Ortho(float left, float right, float bottom, float top, float nearPlane,
                 float farPlane) {
    Mat4 r;
    r.At(0, 0) = 2.0f / (right - left);
    r.At(1, 1) = 2.0f / (top - bottom);
    // The negative sign makes this box look along -z, unlike Perspective: z = -nearPlane maps to
    // -1 and z = -farPlane to +1.
    r.At(2, 2) = -2.0f / (farPlane - nearPlane);
    r.At(0, 3) = -(right + left) / (right - left);
    r.At(1, 3) = -(top + bottom) / (top - bottom);
    r.At(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, c);
            r.At(row, c) = sum;
        }
    }
    return r;
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    Vec3 r = MultiplyPoint3x4(p);
    float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // A point in the eye's own plane has w = 0 under Perspective and comes back undivided.
    return w != 0 ? r / w : r;
}

// Leaves out the translation column, so directions and offsets turn and scale but do not move.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

float Mat4::Determinant3x3() const {
    return At(0, 0) * (At(1, 1) * At(2, 2) - At(1, 2) * At(2, 1)) -
           At(0, 1) * (At(1, 0) * At(2, 2) - At(1, 2) * At(2, 0)) +
           At(0, 2) * (At(1, 0) * At(2, 1) - At(1, 1) * At(2, 0));
}

}  // namespace engine
