/*
 * Turns mouse and touch input into taps on the character model and picks the reaction. Each frame
 * OnFrame follows one press until its release; a press that stayed off the UI and hardly moved
 * goes to CastTap, whose ray finds the head or the body. The click handlers then react only while
 * the animator is idle, counting recent taps per part to choose between the small and the big
 * reaction. A body tap's smile waits in a routine that later taps can replace.
 */
#include "game/Interaction/MouseClickAtInterface.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

// Either device may be absent, and the button states of both are combined. The position comes from
// one of them only, and stays at its default when there is neither.
HomePointer HomePointer::Read(const engine::InputSystem& input) {
    using engine::MouseButton;
    const engine::Mouse* mouse = input.GetMouse();
    const engine::Touchscreen* touchscreen = input.GetTouchscreen();
    const engine::Touchscreen::Touch* touch = touchscreen ? &touchscreen->Primary() : nullptr;
    HomePointer p;
    p.pressed = (mouse && mouse->WentDown(MouseButton::Left)) || (touch && touch->wentDown);
    p.held = (mouse && mouse->IsDown(MouseButton::Left)) || (touch && touch->isDown);
    p.released = (mouse && mouse->WentUp(MouseButton::Left)) || (touch && touch->wentUp);
    // Both devices may be present: a touch that is idle this frame would otherwise hide
    // where the mouse really is.
    if (touch && (touch->isDown || touch->wentDown || touch->wentUp || !mouse)) {
        p.position = touch->position;
    } else if (mouse) {
        p.position = mouse->Position();
    }
    return p;
}

namespace {

/// Whether the pointer's press or release lies on UI, which takes the tap for itself.
bool OverUi(const engine::Engine& e, engine::Vec2 position) {
    const engine::EventSystem* events = e.Find<engine::EventSystem>();
    return events && events->IsPointerOverUi(position);
}

}  // namespace

void MouseClickAtInterface::OnCreated() {
    anim = Get<engine::Animator>();
    audioSource = Get<engine::AudioSource>();
    pendingSmile = 0;
}

// Press, movement and release are checked in this order, so a press and release within one frame
// still make a tap.
void MouseClickAtInterface::OnFrame() {
    const auto [pressed, held, released, position] =
        HomePointer::Read(GetEngine().Get<engine::InputSystem>());

    if (pressed) {
        clickDownPos = position;
        clickIsDown = !OverUi(GetEngine(), position);
    }
    // Moving more than 20 pixels from the press point drops the tap for good; coming back does not
    // revive it.
    if (held && clickIsDown && (position - clickDownPos).Length() > TAP_MOVE_THRESHOLD) {
        clickIsDown = false;
    }
    if (released && clickIsDown) {
        clickIsDown = false;
        if (!OverUi(GetEngine(), position)) CastTap(position);
    }
}

void MouseClickAtInterface::CastTap(engine::Vec2 position) {
    engine::Engine& e = GetEngine();
    const engine::Camera* camera = engine::Camera::Main(e);
    if (!camera) return;
    const auto width = static_cast<float>(e.screen.width);
    const auto height = static_cast<float>(e.screen.height);
    engine::RayHit hit;
    // The mask 1u << 3 lets the ray hit only the model's layer, so objects on other layers can't
    // block it. The hit collider's own object must carry the tag.
    if (!e.Get<engine::PhysicsWorld>().RayCast(
            camera->Xform().Position(), camera->ScreenPointToDirection(position, width, height),
            RAY_LENGTH, 1u << MODEL_LAYER, hit)) {
        return;
    }
    const engine::GameObject& part = hit.collider->Owner();
    if (part.HasTag("Head")) {
        OnHeadClick();
    } else if (part.HasTag("Body")) {
        OnBodyClick();
    }
}

// Without an animator this is false, so taps get no reaction at all.
bool MouseClickAtInterface::IsIdle() const {
    const engine::Animator* animator = anim.Get();
    return animator && animator->IsInState("Idle", 0);
}

// A tap exactly two seconds old still counts. Taps at 0, 0.5, 1, 1.5 and 2.0 give 5; with the last
// at 2.1 the first drops out and the result is 4.
size_t MouseClickAtInterface::CountClick(std::deque<double>& clicks) const {
    const double now = engine::GameTime::Now();
    clicks.push_back(now);
    while (!clicks.empty() && now - clicks.front() > CLICK_WINDOW) clicks.pop_front();
    return clicks.size();
}

void MouseClickAtInterface::PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip) {
    if (clip && audioSource) audioSource->PlayOneShot(clip);
}

void MouseClickAtInterface::OnHeadClick() {
    if (!IsIdle()) return;
    if (CountClick(headClicks) >= CLICKS_FOR_REACTION) {
        // Emptied so that the next kick needs five new taps rather than one more.
        headClicks.clear();
        if (audioSource) audioSource->Stop();
        if (anim) anim->SetTrigger("Kick");
        PlayOneShot(kick);
        return;
    }
    if (audioSource && hey) {
        audioSource->clip = hey;
        audioSource->Play();
    }
}

void MouseClickAtInterface::OnBodyClick() {
    if (!IsIdle()) return;
    if (CountClick(bodyClicks) < CLICKS_FOR_REACTION) {
        // Each tap restarts the delay, so quick taps give one smile: taps at 0 and 0.2 seconds
        // smile at 0.55.
        StopRoutine(pendingSmile);
        pendingSmile = StartRoutine(PlaySmileAfterDelay(SMILE_DELAY));
        return;
    }
    bodyClicks.clear();
    // A smile still waiting from the fourth tap must not follow the crying.
    StopRoutine(pendingSmile);
    pendingSmile = 0;
    if (audioSource) audioSource->Stop();
    if (anim) anim->SetTrigger("Crying");
    PlayOneShot(crying);
}

engine::Routine MouseClickAtInterface::PlaySmileAfterDelay(float delay) {
    co_await engine::WaitSeconds(delay);
    // Cleared first, since the wait is over and a later tap must not stop a routine by this old
    // handle.
    pendingSmile = 0;
    // Checked again because another reaction, such as a kick, may have begun during the delay.
    if (!IsIdle()) co_return;
    if (anim) anim->SetTrigger("Smile");
    PlayOneShot(smile);
}
