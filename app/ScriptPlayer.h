#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "app/InputScript.h"
#include "engine/Input.h"

namespace engine {
class Engine;
}

namespace app {

// Plays a parsed script into an engine, frame by frame. Before each frame the runner tells it
// the time that frame will reach; every event due by then is queued on the engine's input, so
// the game reads it on that frame.
class ScriptPlayer {
public:
    // A little slack on "reaches": the clock is a sum of steps like 1/60 that do not add up to
    // round numbers exactly, and an event at 1.0 s must not slip to the frame after 1.0 s.
    static constexpr double kTimeSlack = 1e-9;

    explicit ScriptPlayer(std::vector<ScriptEvent> events);

    // Queues what is due by `frameTime` (the unscaled time the coming frame will reach): first
    // the key-ups of last frame's `key` events, then the due events in order. `onFed` sees each
    // script event as it is queued.
    void Feed(engine::Engine& engine, double frameTime, const std::function<void(const ScriptEvent&)>& onFed = {});

    // Queues one event at once, as Feed does for a due one (the window's live input goes this
    // way, after the script's events of the same frame).
    void FeedNow(engine::Engine& engine, const ScriptEvent& event);

    // True once a `quit` event has been fed; the runner asks the application to quit after the
    // frame, so the quit lands on the frame the script named.
    bool quitFed() const { return quitFed_; }
    // Events not fed yet: those after the end of a run were never played.
    std::size_t remaining() const { return events_.size() - next_; }

private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::vector<engine::KeyCode> releaseNext_;
    bool quitFed_ = false;
};

}  // namespace app
