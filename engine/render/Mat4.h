/// A 4x4 float matrix for the renderer: column-major, ready to hand to the GPU as is.
#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

class Transform;

struct Mat4 {
    /// Column-major: element (row, col) is m[col * 4 + row].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 Translation(Vec3 t);
    static Mat4 Scale(Vec3 s);
    static Mat4 Rotation(Quat q);
    /// Translation * rotation * scale: how a transform places its local space in its parent.
    static Mat4 Trs(Vec3 position, Quat rotation, Vec3 scale);
    /// The world matrix of `transform` (its whole parent chain); matches PointToWorld.
    static Mat4 ObjectToWorld(const Transform& transform);
    /// World to eye space for an eye at `position` looking along its rotated +z.
    static Mat4 View(Vec3 position, Quat rotation);
    /// Perspective for an eye looking along +z (the engine's forward); depth maps
    /// near -> -1 and far -> +1. `fovYDegrees` is the vertical field of view.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    /// Orthographic box to clip space (screen-space drawing in pixels).
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearPlane,
                      float farPlane);

    float At(int row, int col) const { return m[col * 4 + row]; }
    float& At(int row, int col) { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    /// Transforms a point (w = 1) without the perspective divide.
    Vec3 MultiplyPoint3x4(Vec3 p) const;
    /// Transforms a point (w = 1) with the perspective divide.
    Vec3 MultiplyPoint(Vec3 p) const;
    Vec3 MultiplyVector(Vec3 v) const;
    /// Determinant of the upper 3x3: negative when the matrix mirrors.
    float Determinant3x3() const;
};

}  // namespace engine
