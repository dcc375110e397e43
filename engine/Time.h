#pragma once

namespace engine {

// The one tolerance of every game clock comparison: frame steps are summed in double, and this
// keeps 180 steps of 1/60 s counting as a full 3 s.
inline constexpr double kTimeEpsilon = 1e-9;

// Whether a clock reading `now` has reached the moment `at`.
inline bool Reached(double now, double at) { return now + kTimeEpsilon >= at; }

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
