#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/InputScript.h"
#include "engine/Math.h"

namespace engine {
class Engine;
}

namespace app {

// Seeded random play, for finding what no script thought of (`--monkey SEED`). Each frame it
// may start one thing, chosen from what the screen offers: a press on a button that is shown
// and interactable (but for the two that confirm closing the app), a hold on a control that takes pointer presses (run,
// shoot, the look area, the joystick: any shown element with an EventTrigger, a touch field or a virtual joystick), a
// finger or mouse drag on the look area or the joystick, a tap on empty screen, a key, a spell in the background, a tap
// on an ad that is up (banner, full-screen) or closing it. Gestures under way move on every frame and end by
// themselves.
//
// The same seed on the same game gives the same input: what it does is handed back as script
// events, which the runner feeds, traces and records like any other input, so a recording of a
// monkey run replays it without the monkey.
class Monkey {
public:
    explicit Monkey(std::uint64_t seed);

    // The events of the coming frame, read from the engine's current scene (not yet fed).
    std::vector<ScriptEvent> Next(const engine::Engine& engine);

    // What it has done so far, for the closing line of a run.
    long long eventCount() const { return events_; }

private:
    struct Gesture {
        std::string element;  // the element pressed, empty for a bare touch
        int finger = 0;       // negative: the mouse
        engine::Vec2 at;      // screen pixels
        engine::Vec2 velocity;
        int framesLeft = 0;
    };

    std::uint64_t Bits();
    // Uniform in [0, n); n > 0.
    std::uint64_t Below(std::uint64_t n);
    float Uniform(float low, float high);
    bool FingerBusy(int finger) const;
    void Start(const engine::Engine& engine, std::vector<ScriptEvent>& out);
    void StartGesture(std::string element, int finger, engine::Vec2 at, bool moving, std::vector<ScriptEvent>& out);

    std::uint64_t state_;
    std::vector<Gesture> gestures_;
    // Frames until the app comes back from the background; none while it is in front.
    std::optional<int> backgroundFrames_;
    long long events_ = 0;
};

}  // namespace app
