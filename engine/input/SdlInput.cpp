#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <string>
#include <utility>

#include "engine/input/InputSystem.h"
#include "engine/input/TypedText.h"

namespace engine {

namespace {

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
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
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

SdlInput::SdlInput(InputSystem& input) : input(input) {
    input.SetTextInputHook([this](bool on, Vec2 at, Vec2 size) { SwitchTextInput(on, at, size); });
}

SdlInput::~SdlInput() {
    input.SetTextInputHook(nullptr);
}

void SdlInput::SwitchTextInput(bool on, Vec2 at, Vec2 size) const {
    // Without SDL's video (tests hand events in) there is no text input to switch.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (!on) {
        SDL_StopTextInput();
        return;
    }
    // Where an input method puts its candidate list: SDL's top-left origin.
    SDL_Rect area{static_cast<int>(at.x),
                  static_cast<int>(static_cast<float>(height) - at.y - size.y),
                  static_cast<int>(size.x), static_cast<int>(size.y)};
    SDL_SetTextInputRect(&area);
    SDL_StartTextInput();
}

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
    auto flipY = [this](int y) { return static_cast<float>(height - y); };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::optional<Key> key = KeyOf(event.key.keysym.sym);
            // A held Backspace keeps deleting; other keys act once per press.
            if (!key || (event.key.repeat && *key != Key::Backspace)) return;
            Queue(InputEvent::ForKey(*key, event.type == SDL_KEYDOWN));
            return;
        }
        case SDL_TEXTINPUT: {
            std::string text = CleanTypedText(event.text.text);
            if (!text.empty()) Queue(InputEvent::ForText(std::move(text)));
            return;
        }
        case SDL_MOUSEMOTION:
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
            if (event.type == SDL_FINGERDOWN && !primaryFinger) primaryFinger = finger;
            if (!primaryFinger || *primaryFinger != finger) return;
            const Vec2 at{event.tfinger.x * static_cast<float>(width),
                          (1.0f - event.tfinger.y) * static_cast<float>(height)};
            if (event.type == SDL_FINGERMOTION) {
                Queue(InputEvent::ForTouchMove(at));
            } else {
                Queue(InputEvent::ForTouch(event.type == SDL_FINGERDOWN, at));
                if (event.type == SDL_FINGERUP) primaryFinger.reset();
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace engine
