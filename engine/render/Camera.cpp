#include "engine/render/Camera.h"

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

Vec3 Camera::WorldToScreenPoint(Vec3 world, float width, float height) const {
    Vec3 eye = ViewMatrix().MultiplyPoint3x4(world);
    Vec3 ndc = ProjectionMatrix(height > 0 ? width / height : 1.0f).MultiplyPoint(eye);
    return {(ndc.x + 1) * 0.5f * width, (ndc.y + 1) * 0.5f * height, eye.z};
}

void Camera::OnEnabled() {
    GetEngine().Get<Renderer>().Register(*this);
}

void Camera::OnDisabled() {
    GetEngine().Get<Renderer>().Unregister(*this);
}

}  // namespace engine
