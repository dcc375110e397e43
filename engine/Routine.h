#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/Handle.h"

namespace engine {

class Scheduler;
struct Time;

// A timed routine: a C++20 coroutine owned by the component that starts it.
//
//     Routine WaitForLoading() {
//         co_await WaitForSeconds{2};
//         ...
//     }
//     StartCoroutine(WaitForLoading());
//
// Starting a routine runs its body at once, up to its first wait. It ends early only when its
// owner's object is destroyed or deactivated, or the owner stops all its routines; it is never
// resumed after its owner is gone.
class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        const Time* time = nullptr;  // the scheduler's clock, one step nearer for each wait
        Handle owner;
        // While it runs: the routine that was running when it was resumed (a routine may start
        // another, which runs at once), so the scheduler keeps the running ones as a chain.
        promise_type* outer = nullptr;
        bool cancelled = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Game code does not throw; an escaping exception is a bug we want to see at once.
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (h_) h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    HandleType Release() { return std::exchange(h_, {}); }

private:
    explicit Routine(HandleType h) : h_(h) {}
    HandleType h_;
};

enum class WaitKind : std::uint8_t { Scaled, Realtime, NextFrame, EndOfFrame };

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    inline bool await_suspend(Routine::HandleType h) const;  // in Scheduler.h
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits s seconds of scaled game time: stands still while the time scale is 0.
struct WaitForSeconds : detail::WaitAwaiter {
    explicit WaitForSeconds(double s) : WaitAwaiter{WaitKind::Scaled, s} {}
};
// Waits s seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime : detail::WaitAwaiter {
    explicit WaitForSecondsRealtime(double s) : WaitAwaiter{WaitKind::Realtime, s} {}
};
// Resumes at the timed-routine step of the next frame.
struct NextFrame : detail::WaitAwaiter {
    NextFrame() : WaitAwaiter{WaitKind::NextFrame, 0} {}
};
// Resumes at the end of this frame, after the immediate-mode GUI passes.
struct EndOfFrame : detail::WaitAwaiter {
    EndOfFrame() : WaitAwaiter{WaitKind::EndOfFrame, 0} {}
};

}  // namespace engine

// The awaiters' suspend is inline and needs the scheduler whole.
#include "engine/Scheduler.h"  // IWYU pragma: export
