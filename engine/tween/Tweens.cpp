/*
 * Forwards each static call to the TweenSystem of the engine that is current at that moment, so
 * game code can start and stop tweens without holding an engine. No state is kept here: ids,
 * targets and records live in the system, and the builders returned are the system's own.
 * Functions and tokens taken by value are moved on, not copied.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Looked up again on every call rather than cached, so a call reaches whichever engine is current
// when it is made.
TweenSystem& System() {
    return Engine::Current().Get<TweenSystem>();
}
}  // namespace

TweenBuilder Tweens::Float(std::weak_ptr<const void> targetToken, std::function<float()> get,
                           std::function<void(float)> set, float to, float duration) {
    return System().Float(std::move(targetToken), std::move(get), std::move(set), to, duration);
}

TweenBuilder Tweens::Vector(std::weak_ptr<const void> targetToken, std::function<Vec3()> get,
                            std::function<void(Vec3)> set, Vec3 to, float duration) {
    return System().Vector(std::move(targetToken), std::move(get), std::move(set), to, duration);
}

TweenBuilder Tweens::Move(Transform& transform, Vec3 worldTo, float duration) {
    return System().Move(transform, worldTo, duration);
}

TweenBuilder Tweens::MoveY(Transform& transform, float worldY, float duration) {
    return System().MoveY(transform, worldY, duration);
}

TweenBuilder Tweens::LocalMove(Transform& transform, Vec3 localTo, float duration) {
    return System().LocalMove(transform, localTo, duration);
}

TweenBuilder Tweens::Scale(Transform& transform, Vec3 localScaleTo, float duration) {
    return System().Scale(transform, localScaleTo, duration);
}

TweenBuilder Tweens::Rotate(Transform& transform, Vec3 worldEulerTo, float duration,
                            RotateMode mode) {
    return System().Rotate(transform, worldEulerTo, duration, mode);
}

TweenBuilder Tweens::LocalRotate(Transform& transform, Vec3 localEulerTo, float duration,
                                 RotateMode mode) {
    return System().LocalRotate(transform, localEulerTo, duration, mode);
}

SequenceBuilder Tweens::Sequence(std::weak_ptr<const void> owner) {
    return System().Sequence(std::move(owner));
}

// With complete the end value is applied and callbacks run before this returns; otherwise the
// tween stops where it is.
void Tweens::Kill(TweenId id, bool complete) {
    System().Kill(id, complete);
}

int Tweens::KillTarget(const std::weak_ptr<const void>& token) {
    return System().KillTarget(token);
}

int Tweens::KillTarget(const Object& target) {
    return System().KillTarget(target);
}

int Tweens::KillTarget(const Transform& target) {
    return System().KillTarget(target);
}

void Tweens::KillAll() {
    System().KillAll();
}

// False from the moment a tween ends, even though its record stays until the next sweep.
bool Tweens::IsActive(TweenId id) {
    return System().IsActive(id);
}

}  // namespace engine
