/// Feeds SDL window events to the input system: keys, mouse (never the mouse events SDL makes
/// up from touches), wheel, the primary touch, in pixels with the origin bottom-left, and typed
/// text (an input method's text once it is committed). It also switches SDL's text input (and so an
/// on-screen keyboard) on and off as the input system's text entry asks: off from the start, until
/// a field takes the focus.
#pragma once

#include <optional>

#include "engine/input/InputScript.h"

union SDL_Event;

namespace engine {

class InputSystem;

class SdlInput {
public:
    explicit SdlInput(InputSystem& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// The drawable's height in pixels, to flip SDL's top-left y; and its width for touches.
    void SetScreenSize(int width, int height);
    /// Queues what `event` means for the game; events that mean nothing are dropped.
    void Handle(const SDL_Event& event);
    /// Also writes each queued event into `script` at `frame` (the frame that will apply it).
    void Record(InputScript* script) { recording = script; }
    void SetRecordFrame(long long frame) { recordFrame = frame; }

private:
    void Queue(const InputEvent& event);
    void SwitchTextInput(bool on, Vec2 areaPosition, Vec2 areaSize) const;

    InputSystem& input;
    int width = 540;
    int height = 960;
    std::optional<long long> primaryFinger;
    InputScript* recording = nullptr;
    long long recordFrame = 1;
};

}  // namespace engine
