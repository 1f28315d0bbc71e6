/// Timed routines as C++20 coroutines: a component starts one with StartRoutine and the
/// routine co_awaits one of the waits below.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, Frames, ScaledSeconds, RealSeconds, Condition, External };

/// Identifies a started routine; 0 is "none".
using RoutineHandle = std::uint64_t;

struct WaitState {
    WaitKind kind = WaitKind::None;
    int frames = 0;
    double seconds = 0;
    double elapsed = 0;
    long long setAtFrame = -1;
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        RoutineHandle id = 0;  // set by the scheduler when it starts the routine
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }

private:
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

namespace detail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

/// Parks `h` until something outside the frame's polling resumes it (an async task): hands
/// `subscribe` the function that resumes it, which does nothing once the routine has ended.
void SuspendRoutineOn(Routine::Handle h,
                      const std::function<void(std::function<void()>)>& subscribe);
}  // namespace detail

namespace detail {
inline WaitAwaiter MakeWait(WaitKind kind, int frames, double seconds,
                            std::function<bool()> condition = {}) {
    WaitState state;
    state.kind = kind;
    state.frames = frames;
    state.seconds = seconds;
    state.condition = std::move(condition);
    return {std::move(state)};
}
}  // namespace detail

/// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() {
    return detail::MakeWait(WaitKind::Frames, 1, 0);
}
/// Resumes after `n` frames (at least one).
inline detail::WaitAwaiter WaitFrames(int n) {
    return detail::MakeWait(WaitKind::Frames, n < 1 ? 1 : n, 0);
}
/// Resumes in the first frame where the scaled time since the wait reaches `s`.
inline detail::WaitAwaiter WaitSeconds(double s) {
    return detail::MakeWait(WaitKind::ScaledSeconds, 0, s);
}
/// Same in real (unscaled) time: runs on while the time scale is 0.
inline detail::WaitAwaiter WaitRealSeconds(double s) {
    return detail::MakeWait(WaitKind::RealSeconds, 0, s);
}
/// Polls `condition` once a frame and resumes when it holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return detail::MakeWait(WaitKind::Condition, 0, 0, std::move(condition));
}

}  // namespace engine
