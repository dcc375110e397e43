#pragma once

namespace engine {

// The frame clock. Everything below the runner reads time from here, never from the wall clock:
// the runner feeds real seconds into Engine::Tick and the rest follows.
struct Time {
    float deltaTime = 0;          // scaled step of this frame
    float unscaledDeltaTime = 0;  // real step of this frame
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // real seconds since start
    float timeScale = 1;
    long long frameCount = 0;
    // Frames per second the runner should aim for; -1 means the platform default (60).
    int targetFrameRate = -1;
    // Seconds since 1970-01-01 UTC at unscaled time 0; the runner sets it from the calendar
    // clock, tests set what they need.
    double calendarAtStart = 0;

    double CalendarSeconds() const { return calendarAtStart + unscaledTime; }
    // The step the headless runner takes for one frame.
    double TargetStep() const { return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60); }
};

}  // namespace engine
