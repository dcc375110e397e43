/*
 * Walks a list of timed events with a cursor that only moves forward, turning each due one into a
 * call on the engine's input, application or ad service. Feed picks events by time and hands them
 * to FeedNow, which also takes events from outside the list. Both share the pending key releases,
 * so a key tapped through either comes up at the next Feed.
 */
#include "app/ScriptPlayer.h"

#include <utility>

#include "engine/Engine.h"
#include "platform/AdNetwork.h"

namespace app {

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

void ScriptPlayer::Feed(engine::Engine& engine, double frameTime,
                        const std::function<void(const ScriptEvent&)>& onFed) {
    engine::Input& input = engine.input();
    for (engine::KeyCode key : releaseNext_) input.QueueKeyUp(key);
    // Emptied before the loop because FeedNow refills it: clearing it afterwards would drop the
    // new releases and leave those keys down.
    releaseNext_.clear();

    // Stops at the first event not yet due, so the list must be in time order: with times 2.0, 1.0
    // the second waits for the first.
    for (; next_ < events_.size() && events_[next_].time <= frameTime + kTimeSlack; ++next_) {
        const ScriptEvent& event = events_[next_];
        FeedNow(engine, event);
        if (onFed) onFed(event);
    }
}

void ScriptPlayer::FeedNow(engine::Engine& engine, const ScriptEvent& event) {
    engine::Input& input = engine.input();
    switch (event.action) {
        case ScriptAction::Click: input.QueueClick(event.name); break;
        case ScriptAction::KeyDown: input.QueueKeyDown(event.key); break;
        case ScriptAction::KeyUp: input.QueueKeyUp(event.key); break;
        case ScriptAction::Key:
            input.QueueKeyDown(event.key);
            releaseNext_.push_back(event.key);
            break;
        case ScriptAction::Mouse: input.QueueMouse(event.position); break;
        case ScriptAction::Look: input.QueueMouseMotion(event.motion); break;
        // Only raises a flag, so later events due in the same frame are still fed.
        case ScriptAction::Quit: quitFed_ = true; break;
        case ScriptAction::Touch: input.QueueTouch(event.finger, event.phase, event.position); break;
        case ScriptAction::PointerDown:
        case ScriptAction::PointerUp:
            input.QueuePointer(event.name, event.action == ScriptAction::PointerDown,
                               engine::PointerEvent{event.finger, event.position});
            break;
        // Axes have no edges to wait for: the value holds from this frame on.
        case ScriptAction::Axis: input.SetAxis(event.name, event.value); break;
        case ScriptAction::Background: engine.app().SetInForeground(false); break;
        case ScriptAction::Foreground: engine.app().SetInForeground(true); break;
        case ScriptAction::AdClick: {
            auto& ads = engine.services().Get<platform::AdNetwork>();
            // Any name but "banner" taps the full-screen ad.
            const bool tapped = event.name == "banner" ? ads.ClickBanner() : ads.ClickFullScreen();
            if (!tapped) engine.log().Warning("Script: no " + event.name + " ad on screen to tap");
            break;
        }
        case ScriptAction::AdClose:
            if (!engine.services().Get<platform::AdNetwork>().CloseFullScreen())
                engine.log().Warning("Script: no full-screen ad on screen to close");
            break;
    }
}

}  // namespace app
