#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/Handle.h"

namespace engine {

class Scheduler;
enum class WaitKind : std::uint8_t { Scaled, Realtime, NextFrame, EndOfFrame };

namespace detail {
// What a routine waits for. The awaiter only writes it into the routine's promise; the
// scheduler files the wait once the routine has given control back, where its own queue is at
// hand, so that a wait costs the routine two stores. The kind is part of the type, so the
// awaiter is one double: the compiler copies it into the routine's frame as it suspends, and a
// copy of two narrow fields read back wide would stall on every wait.
template <WaitKind Kind>
struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> h) const noexcept {
        h.promise().waitKind = Kind;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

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
        Handle owner;
        // While it runs: the routine that was running when it was resumed (a routine may start
        // another, which runs at once), so the scheduler keeps the running ones as a chain.
        promise_type* outer = nullptr;
        // The wait the routine stopped at, set by the awaiter as it suspends.
        double waitSeconds = 0;
        WaitKind waitKind = WaitKind::NextFrame;
        // Set when the body has returned, or the routine was cancelled while it ran: it is
        // destroyed as soon as control comes back to the scheduler (one flag for both, so a
        // resume asks once).
        bool over = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept { over = true; }
        // Game code does not throw; an escaping exception is a bug we want to see at once.
        void unhandled_exception() noexcept { std::terminate(); }
        // A routine waits only on the engine's waits: the scheduler is what resumes it, so an
        // awaitable of any other kind does not build.
        template <WaitKind Kind>
        const detail::WaitAwaiter<Kind>& await_transform(const detail::WaitAwaiter<Kind>& wait) const noexcept {
            return wait;
        }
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

// Waits s seconds of scaled game time: stands still while the time scale is 0.
struct WaitForSeconds : detail::WaitAwaiter<WaitKind::Scaled> {
    explicit WaitForSeconds(double s) : WaitAwaiter{s} {}
};
// Waits s seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime : detail::WaitAwaiter<WaitKind::Realtime> {
    explicit WaitForSecondsRealtime(double s) : WaitAwaiter{s} {}
};
// Resumes at the timed-routine step of the next frame.
struct NextFrame : detail::WaitAwaiter<WaitKind::NextFrame> {
    NextFrame() : WaitAwaiter{0} {}
};
// Resumes at the end of this frame, after the immediate-mode GUI passes.
struct EndOfFrame : detail::WaitAwaiter<WaitKind::EndOfFrame> {
    EndOfFrame() : WaitAwaiter{0} {}
};

}  // namespace engine
