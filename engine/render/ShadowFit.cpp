#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"

namespace engine {

ShadowFit ShadowFit::Around(const Camera& camera, float aspect, Vec3 sunDirection, float distance,
                            int mapSize, float casterReach) {
    const Transform& eye = camera.Xform();
    const Vec3 position = eye.Position();
    const Vec3 forward = eye.Forward();
    const float tanY = camera.TanHalfFieldOfView();
    const float tanX = tanY * (aspect > 0 ? aspect : 1.0f);
    const float nearD = camera.nearPlane;
    const float farD = std::max(distance, nearD + 0.01f);

    // The slice's bounding sphere: centred on the view axis where it is equally far from the
    // near and far corners, so its size depends on the lens alone, not on the pose.
    const float k = tanX * tanX + tanY * tanY;
    const float along = std::clamp(0.5f * (nearD + farD) * (1 + k), nearD, farD);
    const float dFar = std::sqrt((farD - along) * (farD - along) + farD * farD * k);
    const float dNear = std::sqrt((along - nearD) * (along - nearD) + nearD * nearD * k);
    const float radius = std::max(dFar, dNear);

    ShadowFit fit;
    fit.radius = radius;
    Vec3 sun = sunDirection.SqrLength() > 0 ? sunDirection.Normalized() : Vec3{0, -1, 0};
    // Any up that is not the sunlight itself will do; the box is square.
    Vec3 lightUp = std::fabs(sun.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const Quat facing = Quat::LookRotation(sun, lightUp);

    // Snap the centre to whole texels in the light's plane.
    const Vec3 wanted = position + forward * along;
    const Mat4 toLight = Mat4::View({0, 0, 0}, facing);
    Vec3 local = toLight.MultiplyPoint3x4(wanted);
    const float texel = 2 * radius / static_cast<float>(std::max(mapSize, 1));
    local.x = std::round(local.x / texel) * texel;
    local.y = std::round(local.y / texel) * texel;
    fit.centre = Mat4::Rotation(facing).MultiplyVector(local);

    const Mat4 view = Mat4::View(fit.centre, facing);
    // Depth runs from casterReach beyond the sphere on the sun's side to its far side.
    const float zNear = -radius - casterReach, zFar = radius;
    Mat4 projection;
    projection.At(0, 0) = 1 / radius;
    projection.At(1, 1) = 1 / radius;
    projection.At(2, 2) = 2 / (zFar - zNear);
    projection.At(2, 3) = -(zFar + zNear) / (zFar - zNear);
    fit.viewProjection = projection * view;
    return fit;
}

bool ShadowFit::Touches(Vec3 point, float r) const {
    const Vec3 p = viewProjection.MultiplyPoint3x4(point);
    const float rx = r / radius;
    const float rz = r * viewProjection.At(2, 2);
    return std::fabs(p.x) <= 1 + rx && std::fabs(p.y) <= 1 + rx && p.z >= -1 - rz && p.z <= 1 + rz;
}

}  // namespace engine
