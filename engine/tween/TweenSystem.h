/// Runs the engine's tweens and sequences at the Tweens step of every frame, on the frame's
/// scaled delta (or its real delta for unscaled ones). Reach it with engine.Get<TweenSystem>().
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Service.h"
#include "engine/math/Vec.h"
#include "engine/tween/SequenceBuilder.h"
#include "engine/tween/TweenBuilder.h"
#include "engine/tween/TweenId.h"

namespace engine {

class Object;
class Transform;
class TweenDriver;
struct TweenRecord;

/// How a rotation tween travels: Shortest slerps to the end rotation; FullTurn counts the
/// Euler angles up from their current read-back, so 720 makes two whole turns.
enum class RotateMode { Shortest, FullTurn };

class TweenSystem : public Service {
public:
    static constexpr ServiceOrder ORDER = ServiceOrder::Tweens;

    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;

    void OnStep(FrameStep step) override;

    // Every tween starts advancing at the next Tweens step, even if its builder is dropped.
    // Durations are seconds (negative counts as 0; 0 ends on the first step). The target
    // token is the liveness of whatever get and set touch: once it expires the tween ends
    // at the next step without applying or calling back. An empty token never expires.

    /// Animates from get() (read when the delay has passed) to `to`.
    TweenBuilder Float(std::weak_ptr<const void> targetToken, std::function<float()> get,
                       std::function<void(float)> set, float to, float duration);
    TweenBuilder Vector(std::weak_ptr<const void> targetToken, std::function<Vec3()> get,
                        std::function<void(Vec3)> set, Vec3 to, float duration);

    // Transform tweens live as long as the transform's object.
    TweenBuilder Move(Transform& transform, Vec3 worldTo, float duration);
    /// Animates the world y alone; x and z are read every step, so other motion composes.
    TweenBuilder MoveY(Transform& transform, float worldY, float duration);
    TweenBuilder LocalMove(Transform& transform, Vec3 localTo, float duration);
    TweenBuilder Scale(Transform& transform, Vec3 localScaleTo, float duration);
    /// `worldEulerTo` in degrees, in the Transform's Euler convention.
    TweenBuilder Rotate(Transform& transform, Vec3 worldEulerTo, float duration,
                        RotateMode mode = RotateMode::Shortest);
    TweenBuilder LocalRotate(Transform& transform, Vec3 localEulerTo, float duration,
                             RotateMode mode = RotateMode::Shortest);

    /// An empty sequence; it ends silently with `owner` when that expires (empty: never).
    SequenceBuilder Sequence(std::weak_ptr<const void> owner = {});

    /// Stops a tween or sequence (and all a sequence holds). With `complete` it first jumps
    /// to the end value and calls back, as finishing would. Unknown or ended ids are ignored.
    void Kill(TweenId id, bool complete = false);
    /// Stops, without completing, every tween and sequence of that target; returns how many.
    int KillTarget(const std::weak_ptr<const void>& token);
    int KillTarget(const Object& target);
    int KillTarget(const Transform& target);
    void KillAll();

    bool IsActive(TweenId id) const;
    /// Running tweens and sequences, the tweens inside sequences included.
    size_t ActiveCount() const { return activeCount; }

private:
    friend class TweenBuilder;
    friend class SequenceBuilder;

    /// The record of `id`, ended ones included until swept; nullptr when unknown.
    TweenRecord* Lookup(TweenId id) const;
    TweenBuilder Start(std::weak_ptr<const void> token, std::unique_ptr<TweenDriver> driver,
                       float duration);
    TweenRecord& Add(std::weak_ptr<const void> token);
    void Advance(TweenRecord& t, double elapsed);
    void AdvanceSequence(TweenRecord& seq, double local);
    void Complete(TweenRecord& t);
    void Finish(TweenRecord& t);
    void Drop(TweenRecord& t);
    void Sweep();

    // Ids only grow and sweeping keeps the order, so the list stays sorted by id. Records are
    // held by pointer so a callback that starts tweens cannot move the one being run.
    std::vector<std::unique_ptr<TweenRecord>> tweens;
    std::vector<std::unique_ptr<TweenRecord>> swept;
    TweenId nextId = 1;
    size_t activeCount = 0;
    bool anyDone = false;
};

}  // namespace engine
