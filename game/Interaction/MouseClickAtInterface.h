/// Tap reactions of a home character model: a tap on its head plays a voice, one on its body
/// makes it smile a moment later, and five taps on one part within two seconds make it kick
/// (head) or cry (body).
#pragma once

#include <deque>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class InputSystem;
}  // namespace engine

class MouseClickAtInterface : public engine::Component {
public:
    /// Largest travel of a tap, in screen pixels.
    static constexpr float TAP_MOVE_THRESHOLD = 20;
    /// Taps on one part within this many seconds count towards the big reaction.
    static constexpr double CLICK_WINDOW = 2;
    static constexpr size_t CLICKS_FOR_REACTION = 5;
    static constexpr float SMILE_DELAY = 0.35f;
    static constexpr float RAY_LENGTH = 100;
    static constexpr int MODEL_LAYER = 3;

    std::shared_ptr<engine::AudioClip> crying, hey, kick, roar, smile;

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    bool IsIdle() const;
    void CastTap(engine::Vec2 position);
    void OnHeadClick();
    void OnBodyClick();
    /// Appends now and drops the taps older than the window; returns how many remain.
    size_t CountClick(std::deque<double>& clicks) const;
    void PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip);
    engine::Routine PlaySmileAfterDelay(float delay);

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::AudioSource> audioSource;
    std::deque<double> headClicks;
    std::deque<double> bodyClicks;
    engine::RoutineHandle pendingSmile = 0;
    engine::Vec2 clickDownPos;
    bool clickIsDown = false;
};

/// This frame's pointer as the home components that read taps and swipes see it: the left
/// mouse button or the primary touch, at the touch while it is in use, else at the mouse.
struct HomePointer {
    bool pressed = false, held = false, released = false;
    engine::Vec2 position;

    static HomePointer Read(const engine::InputSystem& input);
};
