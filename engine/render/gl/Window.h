/// The game's window and its OpenGL context (3.3 core, else OpenGL ES 3.0), made with SDL2.
///
/// Without a display it can fall back to SDL's offscreen driver (an EGL surface, no window
/// on screen), so headless runs, tests and benchmarks still draw real frames. One window
/// at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vec.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Window {
public:
    /// A resizable window of `width` x `height` with a current GL context. When the default
    /// video driver (or its context) fails and `offscreenFallback` is set, the offscreen
    /// driver is tried. nullptr with a Warning log line when nothing works: run headless.
    static std::unique_ptr<Window> Open(int width, int height, std::string title,
                                        bool offscreenFallback);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Presents the back buffer (take screenshots before this).
    void Swap();
    /// The size of the GL drawable in pixels (may differ from the window size on HiDPI).
    Vec2 DrawableSize() const;
    /// Pumps SDL's event queue, handing each event to `onEvent` when set. False once the
    /// user asked to quit.
    bool PollEvents();
    /// Waits for the display's refresh on Swap; off by default on the offscreen driver.
    void SetVsync(bool on);

    /// Called by PollEvents for every event (the input module hooks in here).
    std::function<void(const SDL_Event&)> onEvent;

    SDL_Window* Handle() const { return window; }
    bool IsOffscreen() const { return offscreen; }
    /// The context is OpenGL ES 3.0 rather than desktop 3.3 core (shaders need ES headers).
    bool IsEs() const { return es; }
    /// The driver's GL_VERSION and GL_RENDERER strings, for logs.
    const std::string& GlDescription() const { return description; }
    /// Expires when the window and its context are gone; GPU objects check it before being
    /// deleted, since the context took them along.
    std::weak_ptr<const void> ContextToken() const { return alive; }

private:
    Window() = default;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool offscreen = false;
    bool es = false;
    std::string description;
    std::shared_ptr<const char> alive = std::make_shared<const char>(0);
};

}  // namespace engine
