/// A perspective eye at its object's pose, looking along the object's forward (+z).
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/Mat4.h"

namespace engine {

class Engine;

class Camera : public Component {
public:
    static constexpr const char* MAIN_TAG = "MainCamera";

    /// Vertical, in degrees.
    float fieldOfView = 60;
    float nearPlane = 0.1f;
    float farPlane = 500;
    /// Clear colour when the render settings have no sky.
    Color background{0.5f, 0.7f, 0.9f, 1};

    /// The earliest-enabled Camera (still enabled) on an active object tagged "MainCamera";
    /// nullptr when there is none.
    static Camera* Main(const Engine& engine);

    Mat4 ViewMatrix() const;
    /// `aspect` is width / height of the target.
    Mat4 ProjectionMatrix(float aspect) const;
    /// tan(fieldOfView / 2): half the view's height at distance 1 along the view axis.
    float TanHalfFieldOfView() const;
    /// World point to pixels (origin bottom-left, z = distance along the view axis) on a
    /// `width` x `height` target.
    Vec3 WorldToScreenPoint(Vec3 world, float width, float height) const;
    /// The unit world direction from the eye through the pixel `screen` (origin bottom-left)
    /// of a `width` x `height` target: the ray that WorldToScreenPoint's point lies on.
    Vec3 ScreenPointToDirection(Vec2 screen, float width, float height) const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace engine
