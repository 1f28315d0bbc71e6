#include "engine/render/gl/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

#include "engine/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <vector>
#endif

namespace engine {

namespace {

const char* OFFSCREEN_DRIVER = "offscreen";

struct Attempt {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = false;
    std::string error;
};

void SetContextAttributes(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

/// A window with a context on the video driver already initialised: core first, then ES.
Attempt TryContexts(int width, int height, const std::string& title) {
    Attempt out;
    for (bool es : {false, true}) {
        SetContextAttributes(es);
        SDL_Window* window =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        if (!window) {
            out.error = SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            out.error = SDL_GetError();
            SDL_DestroyWindow(window);
            continue;
        }
        out.window = window;
        out.context = context;
        out.es = es;
        return out;
    }
    return out;
}

/// Mesa's drivers keep allocations in their globals and drop them when unloaded, which the
/// leak checker then reports at exit though they are not ours. Keeping the loaded DRI
/// drivers mapped for the rest of the process leaves those allocations reachable.
void PinGlDriversForLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so")) {
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers) {
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
#endif
}

/// Leaves the Wayland driver out of SDL's search when no compositor can be reached: its client
/// library would print an error of its own to the terminal before SDL moves on. A driver the
/// user names in SDL_VIDEODRIVER is left alone.
void SkipUnreachableWayland() {
    if (SDL_getenv("SDL_VIDEODRIVER")) return;
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    const bool reachable = SDL_getenv("WAYLAND_SOCKET") || SDL_getenv("XDG_RUNTIME_DIR") ||
                           (display && display[0] == '/');
    if (reachable) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || std::strcmp(name, "wayland") == 0) continue;
        drivers += (drivers.empty() ? "" : ",") + std::string(name);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

bool CurrentDriverIsOffscreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, OFFSCREEN_DRIVER) == 0;
}

/// Initialises video and makes a window on whichever driver SDL picks; on failure video is
/// shut down again and `tried` says why.
Attempt TryCurrentDriver(int width, int height, const std::string& title, std::string& tried) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        tried += std::string(tried.empty() ? "" : "; ") + "video init: " + SDL_GetError();
        return {};
    }
    Attempt got = TryContexts(width, height, title);
    if (!got.window) {
        tried +=
            std::string(tried.empty() ? "" : "; ") + SDL_GetCurrentVideoDriver() + ": " + got.error;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return got;
}

}  // namespace

std::unique_ptr<Window> Window::Open(int width, int height, std::string title,
                                     bool offscreenFallback) {
    std::string tried;
    SkipUnreachableWayland();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    bool askedForOffscreen = requested && std::strcmp(requested, OFFSCREEN_DRIVER) == 0;
    Attempt got = TryCurrentDriver(width, height, title, tried);
    bool onOffscreen = got.window && CurrentDriverIsOffscreen();
    if (onOffscreen && !askedForOffscreen && !offscreenFallback) {
        // SDL settles on the offscreen driver by itself when no display answers; a caller
        // that wants a real window or none gets none.
        tried = "only the offscreen driver is available";
        SDL_GL_DeleteContext(got.context);
        SDL_DestroyWindow(got.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        got = {};
    }
    if (!got.window && offscreenFallback && !askedForOffscreen) {
        // Outranks SDL_VIDEODRIVER for the rest of the process, which is what a headless run
        // wants anyway.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, OFFSCREEN_DRIVER, SDL_HINT_OVERRIDE);
        got = TryCurrentDriver(width, height, title, tried);
        onOffscreen = got.window != nullptr;
    }

    if (!got.window) {
        Log::Warning("no window or GL context, running without drawing (" + tried + ")");
        return nullptr;
    }

    PinGlDriversForLeakChecks();
    std::unique_ptr<Window> made(new Window());
    made->window = got.window;
    made->context = got.context;
    made->es = got.es;
    made->offscreen = onOffscreen;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    made->description = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
    made->SetVsync(!onOffscreen);
    Log::Info("window " + std::to_string(width) + "x" + std::to_string(height) +
              (onOffscreen ? " (offscreen)" : "") + ": " + made->description);
    return made;
}

Window::~Window() {
    alive.reset();
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window);
}

Vec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::PollEvents() {
    bool keepGoing = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) keepGoing = false;
        if (onEvent) onEvent(event);
    }
    return keepGoing;
}

void Window::SetVsync(bool on) {
    // Not every driver can sync; failing to is harmless.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

}  // namespace engine
