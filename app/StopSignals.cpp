#include "app/StopSignals.h"

#include <csignal>
#include <initializer_list>

namespace app {

namespace {

// Written by the handler, read by the run's loop between frames.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

extern "C" void OnStopSignal(int signal) { g_received.store(signal); }

}  // namespace

void StopSignals::Install() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the second signal finds the system's handler and ends the process.
    // SA_RESTART: a read or write under way goes on rather than failing with EINTR.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigset_t both;
    sigemptyset(&both);
    for (int signal : {SIGINT, SIGTERM}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&both, signal);
    }
    sigprocmask(SIG_UNBLOCK, &both, nullptr);
}

const std::atomic<int>& StopSignals::Received() { return g_received; }

}  // namespace app
