/*
 * Translates SDL events into the engine's input events and queues them, flipping y so that it
 * grows upwards. All of them leave through Queue, which also copies them into a recording if one
 * is set. One finger at a time is followed as the primary touch, from its down to its lift.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// Keys not listed give nullopt, and Handle then queues nothing for them.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

std::optional<MouseButton> ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

}  // namespace

void SdlInput::SetScreenSize(int w, int h) {
    width = w;
    height = h;
}

void SdlInput::Queue(const InputEvent& event) {
    input.Queue(event);
    // The recording takes the same event the game gets, stamped with recordFrame, which the caller
    // has to keep up to date through SetRecordFrame.
    if (recording) recording->Add(recordFrame, event);
}

void SdlInput::Handle(const SDL_Event& event) {
    // Reads height at each call, so a new screen size counts from the next event. At height 960,
    // SDL's y of 200 becomes 760.
    auto flipY = [this](int y) { return static_cast<float>(height - y); };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Keyboard::Apply would ignore repeats anyway; dropping them here keeps them out of
            // the recording too.
            if (event.key.repeat) return;
            if (auto key = KeyOf(event.key.keysym.sym)) {
                Queue(InputEvent::ForKey(*key, event.type == SDL_KEYDOWN));
            }
            return;
        }
        case SDL_MOUSEMOTION:
            // A touch also arrives as finger events, so letting its mouse double through would
            // report it twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            Queue(InputEvent::ForMouseMove(
                {static_cast<float>(event.motion.x), flipY(event.motion.y)}));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            if (auto button = ButtonOf(event.button.button)) {
                Queue(InputEvent::ForMouseButton(
                    *button, event.type == SDL_MOUSEBUTTONDOWN,
                    {static_cast<float>(event.button.x), flipY(event.button.y)}));
            }
            return;
        }
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            Queue(InputEvent::ForWheel(static_cast<float>(event.wheel.y)));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const SDL_FingerID finger = event.tfinger.fingerId;
            // The first finger down becomes primary and stays so until it lifts. A second finger
            // is ignored, and it does not take over when the first one goes.
            if (event.type == SDL_FINGERDOWN && !primaryFinger) primaryFinger = finger;
            if (!primaryFinger || *primaryFinger != finger) return;
            // SDL gives finger positions as fractions of the window, from the top left. On 540 by
            // 960, (0.5, 0.25) becomes (270, 720).
            const Vec2 at{event.tfinger.x * static_cast<float>(width),
                          (1.0f - event.tfinger.y) * static_cast<float>(height)};
            if (event.type == SDL_FINGERMOTION) {
                Queue(InputEvent::ForTouchMove(at));
            } else {
                Queue(InputEvent::ForTouch(event.type == SDL_FINGERDOWN, at));
                // Cleared only after the lift is queued; the next finger to go down can then
                // become primary.
                if (event.type == SDL_FINGERUP) primaryFinger.reset();
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace engine
