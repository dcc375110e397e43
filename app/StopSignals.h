#pragma once

#include <atomic>

namespace app {

// Ctrl-C (SIGINT) and SIGTERM end a run in order, as closing the window does: the frame under
// way is finished, the progress saved, the trace flushed, and the process exits with 128 + the
// signal's number (130, 143). A second one of either ends the process at once, the system's
// way, for a run that cannot get to the end of its frame.
class StopSignals {
public:
    // Installs the handlers and unblocks the two signals (a parent may have blocked them for
    // its children). Once, before the run; the window's library leaves handlers it finds alone.
    static void Install();
    // The number of the signal that asked the run to stop; 0 while none has come. What
    // RunnerOptions::stopSignal points at.
    static const std::atomic<int>& Received();
};

}  // namespace app
