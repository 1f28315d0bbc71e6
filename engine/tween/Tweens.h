/// Static access to the current engine's tweens for game code (see TweenSystem).
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/TweenSystem.h"

namespace engine {

class Tweens {
public:
    // The token must stand for whatever get and set touch, since it is what stops them from being
    // called after that is gone.
    static TweenBuilder Float(std::weak_ptr<const void> targetToken, std::function<float()> get,
                              std::function<void(float)> set, float to, float duration);
    static TweenBuilder Vector(std::weak_ptr<const void> targetToken, std::function<Vec3()> get,
                               std::function<void(Vec3)> set, Vec3 to, float duration);
    // Keeps the transform's address, not a copy; the tween ends with the transform's object.
    static TweenBuilder Move(Transform& transform, Vec3 worldTo, float duration);
    static TweenBuilder MoveY(Transform& transform, float worldY, float duration);
    static TweenBuilder LocalMove(Transform& transform, Vec3 localTo, float duration);
    static TweenBuilder Scale(Transform& transform, Vec3 localScaleTo, float duration);
    // Shortest goes the near way round; pass FullTurn for whole turns, such as 720 degrees.
    static TweenBuilder Rotate(Transform& transform, Vec3 worldEulerTo, float duration,
                               RotateMode mode = RotateMode::Shortest);
    static TweenBuilder LocalRotate(Transform& transform, Vec3 localEulerTo, float duration,
                                    RotateMode mode = RotateMode::Shortest);
    static SequenceBuilder Sequence(std::weak_ptr<const void> owner = {});
    // Ids of 0 and of ended tweens are ignored, so a stored id needs no check first.
    static void Kill(TweenId id, bool complete = false);
    static int KillTarget(const std::weak_ptr<const void>& token);
    static int KillTarget(const Object& target);
    static int KillTarget(const Transform& target);
    static void KillAll();
    // Already false inside the tween's own completion callback.
    static bool IsActive(TweenId id);
};

}  // namespace engine
