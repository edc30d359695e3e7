#pragma once
// Resumable timed routines as C++20 coroutines. A routine is owned by the
// behaviour that started it and stops with it (deactivation, destruction, or
// stopAllRoutines). Inside one, `co_await nextFrame()`, `co_await seconds(s)`
// (scaled time) or `co_await realSeconds(s)` (unaffected by the time scale).
#include "platform/core/Coroutine.h"
#include <functional>
#include <utility>

namespace curbside {

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;  // absolute scaled or real time
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

/// Resume in the next frame's routine phase.
WaitAwaiter nextFrame();
/// Resume once `s` seconds of scaled time have passed.
WaitAwaiter seconds(float s);
/// Resume once `s` seconds of real time have passed, whatever the time scale.
WaitAwaiter realSeconds(float s);
/// Resume on the first routine phase where `pred` holds.
WaitAwaiter waitUntil(std::function<bool()> pred);

}  // namespace curbside
