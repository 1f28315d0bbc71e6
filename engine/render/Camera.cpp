/*
 * Builds view and projection matrices from the camera's pose and lens fields, and converts between
 * world points and pixels. Enabling adds the camera to the Renderer's list and disabling removes
 * it; Main searches that list in order.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

Camera* Camera::Main(const Engine& engine) {
    const Renderer* renderer = engine.Find<Renderer>();
    if (!renderer) return nullptr;
    for (Camera* camera : renderer->Cameras()) {
        if (camera->Owner().HasTag(MAIN_TAG)) return camera;
    }
    return nullptr;
}

Mat4 Camera::ViewMatrix() const {
    return Mat4::View(Xform().Position(), Xform().Rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return Mat4::Perspective(fieldOfView, aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

float Camera::TanHalfFieldOfView() const {
    return std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, float width, float height) const {
    Vec3 eye = ViewMatrix().MultiplyPoint3x4(world);
    Vec3 ndc = ProjectionMatrix(height > 0 ? width / height : 1.0f).MultiplyPoint(eye);
    // z comes from eye space, not from the divided depth, so a negative z marks a point behind the
    // eye, whose x and y come out mirrored.
    return {(ndc.x + 1) * 0.5f * width, (ndc.y + 1) * 0.5f * height, eye.z};
}

Vec3 Camera::ScreenPointToDirection(Vec2 screen, float width, float height) const {
    const float aspect = height > 0 ? width / height : 1.0f;
    const float tanHalf = TanHalfFieldOfView();
    const float ndcX = width > 0 ? screen.x / width * 2 - 1 : 0;
    const float ndcY = height > 0 ? screen.y / height * 2 - 1 : 0;
    const Transform& t = Xform();
    // At 800 x 600 and 60 degrees, pixel (800, 300) is ndc (1, 0), giving forward + right * 0.77
    // before normalising.
    return (t.Forward() + t.Right() * (ndcX * tanHalf * aspect) + t.Up() * (ndcY * tanHalf))
        .Normalized();
}

void Camera::OnEnabled() {
    GetEngine().Get<Renderer>().Register(*this);
}

void Camera::OnDisabled() {
    GetEngine().Get<Renderer>().Unregister(*this);
}

}  // namespace engine
