/*
 * Advances tweens and sequences once per frame and ends them when they finish, are killed or lose
 * their target. Builder calls add a TweenRecord through Add; OnStep then moves its clock on
 * through Advance, which writes the value through the driver or hands a sequence to
 * AdvanceSequence to run its children. Finishing, killing and an expired target all end in Drop,
 * which only marks the record done. Sweep frees marked records after the pass, so a reference held
 * while game code runs stays valid until then.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/ValueDriver.h"

namespace engine {

namespace {

// Compares control blocks rather than objects, so two tokens still match after their target has
// died, when lock() would give null for both.
bool SameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// True only for a token that never had an owner; one whose target has died is not empty.
bool IsEmpty(const std::weak_ptr<const void>& token) {
    return SameOwner(token, {});
}

// Needs hasTarget because expired() is also true for an empty weak_ptr, and such a tween must keep
// running.
bool Expired(const TweenRecord& t) {
    return t.hasTarget && t.target.expired();
}

template <class T>
std::unique_ptr<TweenDriver> Drive(std::function<T()> get, std::function<void(T)> set, T to) {
    return std::make_unique<ValueDriver<T>>(std::move(get), std::move(set), to);
}

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : Service(engine) {}

TweenSystem::~TweenSystem() = default;

TweenRecord* TweenSystem::Lookup(TweenId id) const {
    if (id == 0 || tweens.empty()) return nullptr;
    // Builders look up the tween they just made, which is the last one.
    if (tweens.back()->id == id) return tweens.back().get();
    auto it = std::lower_bound(tweens.begin(), tweens.end(), id,
                               [](const auto& t, TweenId value) { return t->id < value; });
    return it != tweens.end() && (*it)->id == id ? it->get() : nullptr;
}

TweenRecord& TweenSystem::Add(std::weak_ptr<const void> token) {
    auto t = std::make_unique<TweenRecord>();
    t->id = nextId++;
    t->hasTarget = !IsEmpty(token);
    t->target = std::move(token);
    ++activeCount;
    tweens.push_back(std::move(t));
    return *tweens.back();
}

TweenBuilder TweenSystem::Start(std::weak_ptr<const void> token,
                                std::unique_ptr<TweenDriver> driver, float duration) {
    TweenRecord& t = Add(std::move(token));
    t.driver = std::move(driver);
    t.duration = std::max(0.0f, duration);
    return {*this, t.id};
}

TweenBuilder TweenSystem::Float(std::weak_ptr<const void> targetToken, std::function<float()> get,
                                std::function<void(float)> set, float to, float duration) {
    return Start(std::move(targetToken), Drive(std::move(get), std::move(set), to), duration);
}

TweenBuilder TweenSystem::Vector(std::weak_ptr<const void> targetToken, std::function<Vec3()> get,
                                 std::function<void(Vec3)> set, Vec3 to, float duration) {
    return Start(std::move(targetToken), Drive(std::move(get), std::move(set), to), duration);
}

TweenBuilder TweenSystem::Move(Transform& transform, Vec3 worldTo, float duration) {
    // The lambdas keep a bare pointer to the transform, so the token matters: Advance and Complete
    // check it before they let the driver call get or set.
    Transform* x = &transform;
    return Start(
        x->Token(),
        Drive<Vec3>([x] { return x->Position(); }, [x](Vec3 p) { x->SetPosition(p); }, worldTo),
        duration);
}

TweenBuilder TweenSystem::MoveY(Transform& transform, float worldY, float duration) {
    Transform* x = &transform;
    auto set = [x](float y) {
        Vec3 p = x->Position();
        p.y = y;
        x->SetPosition(p);
    };
    return Start(x->Token(), Drive<float>([x] { return x->Position().y; }, set, worldY), duration);
}

TweenBuilder TweenSystem::LocalMove(Transform& transform, Vec3 localTo, float duration) {
    Transform* x = &transform;
    return Start(x->Token(),
                 Drive<Vec3>([x] { return x->LocalPosition(); },
                             [x](Vec3 p) { x->SetLocalPosition(p); }, localTo),
                 duration);
}

TweenBuilder TweenSystem::Scale(Transform& transform, Vec3 localScaleTo, float duration) {
    Transform* x = &transform;
    return Start(x->Token(),
                 Drive<Vec3>([x] { return x->LocalScale(); }, [x](Vec3 s) { x->SetLocalScale(s); },
                             localScaleTo),
                 duration);
}

TweenBuilder TweenSystem::Rotate(Transform& transform, Vec3 worldEulerTo, float duration,
                                 RotateMode mode) {
    Transform* x = &transform;
    // FullTurn interpolates the three angles as plain numbers, so from 0 to 720 the halfway point
    // is 360; a Quat end would fold 720 back to no turn at all.
    if (mode == RotateMode::FullTurn) {
        return Start(
            x->Token(),
            Drive<Vec3>([x] { return x->Euler(); }, [x](Vec3 e) { x->SetEuler(e); }, worldEulerTo),
            duration);
    }
    return Start(x->Token(),
                 Drive<Quat>([x] { return x->Rotation(); }, [x](Quat q) { x->SetRotation(q); },
                             Quat::Euler(worldEulerTo)),
                 duration);
}

TweenBuilder TweenSystem::LocalRotate(Transform& transform, Vec3 localEulerTo, float duration,
                                      RotateMode mode) {
    Transform* x = &transform;
    if (mode == RotateMode::FullTurn) {
        return Start(x->Token(),
                     Drive<Vec3>([x] { return x->LocalEuler(); },
                                 [x](Vec3 e) { x->SetLocalEuler(e); }, localEulerTo),
                     duration);
    }
    return Start(x->Token(),
                 Drive<Quat>([x] { return x->LocalRotation(); },
                             [x](Quat q) { x->SetLocalRotation(q); }, Quat::Euler(localEulerTo)),
                 duration);
}

SequenceBuilder TweenSystem::Sequence(std::weak_ptr<const void> owner) {
    TweenRecord& t = Add(std::move(owner));
    // Without a driver, Advance has to branch on this flag before it applies a value.
    t.isSequence = true;
    return {*this, t.id};
}

void TweenSystem::OnStep(FrameStep step) {
    if (step != FrameStep::Tweens) return;
    const double scaled = engine.time.delta;
    const double real = engine.time.realDelta;
    // Tweens started by callbacks during this pass begin with the next step.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenRecord& t = *tweens[i];
        if (t.done) continue;
        if (t.sequence != 0) {
            // Its sequence runs it, but a dead target ends it now all the same.
            if (Expired(t)) Drop(t);
            continue;
        }
        Advance(t, t.elapsed + (t.unscaled ? real : scaled));
    }
    Sweep();
}

// Every call out to game code (get, set, callbacks) may kill anything, this tween included,
// so `done` is checked again after each one.
void TweenSystem::Advance(TweenRecord& t, double elapsed) {
    if (t.done) return;
    if (Expired(t)) {
        Drop(t);
        return;
    }
    t.elapsed = elapsed;
    // Time past the delay carries over: with a delay of 0.5 and elapsed at 0.6 the tween begins
    // and is applied at 0.1 in the same step.
    const double active = elapsed - t.delay;
    if (active < 0) return;
    if (!t.started) {
        // Set before Begin, so a Kill with complete from inside get does not read the start value
        // again.
        t.started = true;
        if (t.driver) t.driver->Begin();
        if (t.done) return;
    }
    if (t.isSequence) {
        AdvanceSequence(t, active);
        return;
    }
    // A zero duration finishes at once, even when set to loop forever, and keeps the division
    // below from seeing 0.
    bool finished = t.duration <= 0;
    float k = 0;
    if (!finished) {
        const double played = active / t.duration;
        finished = t.loops > 0 && played >= t.loops;
        if (!finished) {
            // With a duration of 2, yoyo and 3 loops, active 2.5 gives played 1.25: run 1 is a
            // backward one, into is 0.25, and the ease gets 0.75. At active 6 played reaches 3 and
            // it finishes.
            const double run = std::floor(played);
            const float into = static_cast<float>(played - run);
            const bool backwards = t.yoyo && std::fmod(run, 2.0) == 1.0;
            k = EaseValue(t.ease, backwards ? 1 - into : into);
        }
    }
    // The exact end, not the ease's rounding of it.
    if (finished) k = t.FinalProgress();
    t.driver->Apply(k);
    if (t.done) return;
    if (finished) Finish(t);
}

void TweenSystem::AdvanceSequence(TweenRecord& seq, double local) {
    bool allEnded = true;
    // By index and copying what is used: a callback may append to this very sequence.
    for (size_t i = 0; i < seq.entries.size(); ++i) {
        const double start = seq.entries[i].start;
        if (local < start) {
            allEnded = false;
            continue;
        }
        if (const TweenId id = seq.entries[i].tween) {
            TweenRecord* child = Lookup(id);
            if (!child || child->done) continue;
            // The child's clock is set, not added to: an entry at 2 seconds with local at 2.5 puts
            // the child at 0.5, its own delay included.
            Advance(*child, local - start);
            if (seq.done) return;
            if (!child->done) allEnded = false;
        } else if (!seq.entries[i].fired) {
            // Marked before the call, so completing the sequence from inside the callback does not
            // run it a second time.
            seq.entries[i].fired = true;
            std::function<void()> callback = seq.entries[i].callback;
            if (callback) callback();
            if (seq.done) return;
        }
    }
    // Waiting for end as well keeps the sequence running its planned length when its children were
    // killed early; a child that loops forever holds it open.
    if (allEnded && local >= seq.end) Finish(seq);
}

void TweenSystem::Complete(TweenRecord& t) {
    if (t.done || t.completing) return;
    if (Expired(t)) {
        Drop(t);
        return;
    }
    // A tween completed during its delay still reads its start value first, since Apply works from
    // it.
    if (!t.started) {
        t.started = true;
        if (t.driver) t.driver->Begin();
        if (t.done) return;
    }
    // Stops a callback or setter from completing the same record again on its way to the end; a
    // plain Kill still gets through and is caught by the done checks.
    t.completing = true;
    if (t.isSequence) {
        for (size_t i = 0; i < t.entries.size(); ++i) {
            if (const TweenId id = t.entries[i].tween) {
                if (TweenRecord* child = Lookup(id)) Complete(*child);
            } else if (!t.entries[i].fired) {
                t.entries[i].fired = true;
                std::function<void()> callback = t.entries[i].callback;
                if (callback) callback();
            }
            if (t.done) return;
        }
    } else {
        t.driver->Apply(t.FinalProgress());
        if (t.done) return;
    }
    Finish(t);
}

void TweenSystem::Finish(TweenRecord& t) {
    // Marked first, so the callback sees it ended and cannot end it twice.
    std::function<void()> callback = std::move(t.onComplete);
    Drop(t);
    if (callback) callback();
}

// Ends the record without calling game code or freeing anything. Children go with their sequence;
// callback entries hold tween 0, for which Lookup returns null.
void TweenSystem::Drop(TweenRecord& t) {
    if (t.done) return;
    t.done = true;
    --activeCount;
    anyDone = true;
    for (const TweenRecord::Entry& e : t.entries) {
        if (TweenRecord* child = Lookup(e.tween)) Drop(*child);
    }
}

void TweenSystem::Sweep() {
    if (!anyDone) return;
    // Reset before anything is freed, so a kill made by captured state on its way out is left for
    // the next pass to sweep.
    anyDone = false;
    size_t kept = 0;
    // Kept records slide down in order: with the first and third of four done, the second moves to
    // slot 0, the fourth to slot 1, and the list is cut to 2.
    for (auto& t : tweens) {
        if (t->done) {
            swept.push_back(std::move(t));
        } else if (&t != &tweens[kept]) {
            tweens[kept++] = std::move(t);
        } else {
            ++kept;
        }
    }
    tweens.resize(kept);
    // Freed only once the list is whole again: captured state may call back in as it goes.
    swept.clear();
}

void TweenSystem::Kill(TweenId id, bool complete) {
    TweenRecord* t = Lookup(id);
    if (!t || t->done) return;
    if (complete) {
        Complete(*t);
    } else {
        Drop(*t);
    }
}

int TweenSystem::KillTarget(const std::weak_ptr<const void>& token) {
    if (IsEmpty(token)) return 0;
    int killed = 0;
    // The loop only marks records, so indices hold steady while it runs.
    for (size_t i = 0; i < tweens.size(); ++i) {
        TweenRecord& t = *tweens[i];
        if (t.done || !t.hasTarget || !SameOwner(t.target, token)) continue;
        Drop(t);
        ++killed;
    }
    return killed;
}

int TweenSystem::KillTarget(const Object& target) {
    return KillTarget(target.Token());
}

int TweenSystem::KillTarget(const Transform& target) {
    return KillTarget(target.Token());
}

void TweenSystem::KillAll() {
    // Drop passes over records that have already ended, and the next Sweep frees them all.
    for (size_t i = 0; i < tweens.size(); ++i) Drop(*tweens[i]);
}

bool TweenSystem::IsActive(TweenId id) const {
    const TweenRecord* t = Lookup(id);
    return t && !t->done;
}

}  // namespace engine
