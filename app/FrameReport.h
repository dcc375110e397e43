#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace app {

// Frame times and what they come to: the figures of --frame-report.
class FrameTimes {
public:
    // A frame at 60 frames a second.
    static constexpr double kBudget = 1.0 / 60;

    void Add(double seconds) { seconds_.push_back(seconds); }
    std::size_t count() const { return seconds_.size(); }

    struct Summary {
        std::size_t frames = 0;
        // Seconds; the percentiles by nearest rank (the frame at or under which that share lies).
        double mean = 0, p50 = 0, p95 = 0, p99 = 0, worst = 0;
        double withinBudget = 0;  // the share of frames at or under kBudget, 0 to 1
    };
    Summary Summarize() const;
    // "4,212 frames: mean 11.8 ms (85 fps), p50 11.2 ms, p95 15.9 ms, p99 19.0 ms, worst 31.4 ms;
    // 96.1 % within 16.7 ms".
    static std::string Describe(const Summary& summary);

private:
    std::vector<double> seconds_;
};

// The fixed camera path of --frame-report: the player carried through the level at a steady pace
// along the walk a player takes (from his spawn point to every checkpoint in the order the level
// brings them up, over the level's navigation grid), looking ahead with a slow sweep from side to
// side, the torch in hand. What the walk sets off happens as it would: checkpoints release their
// enemies, scares come, and the enemies hunt him (at twice their running pace he is mostly gone
// before they reach him). What stops a player (the opening, a
// tutorial, a hint card) is clicked away at once; the walk ends short of the final checkpoint, so
// the level stays on screen to the last frame. The same level gives the same path every time.
class FrameFlight {
public:
    struct Settings {
        float speed = 6;             // metres a second: a run
        double leadIn = 1;           // seconds standing at the spawn point first (the frames are timed)
        float lookAhead = 5;         // metres along the path the eye looks toward
        float sweepDegrees = 25;     // either side of the way ahead
        double sweepSeconds = 9;     // one sweep there and back
        float pitch = 4;             // degrees down
        float shortOfTheEnd = 3.5f;  // metres before the last point (the final checkpoint's middle)
        // A loop (the sandbox's round): flown round and round rather than once, for this long.
        bool loop = false;
        double loopSeconds = 30;
    };

    // `points`: where the path goes through, on the ground, in order; the player starts at the first.
    FrameFlight(std::vector<engine::Vec3> points, Settings settings);
    explicit FrameFlight(std::vector<engine::Vec3> points) : FrameFlight(std::move(points), Settings{}) {}

    // The path of a loop round the player sandbox's room, clear of its targets and low ceiling.
    static std::vector<engine::Vec3> SandboxLoop();

    // Before a frame: panels that stop a player are clicked away; once the player has the controls
    // (his camera is the one that shows) the walk is planned and the torch taken.
    void Before(engine::Engine& engine);
    // After a frame, before it is drawn: the player where the path has him by now.
    void After(engine::Engine& engine);

    bool flying() const { return startedAt_ >= 0; }
    // The frames from now on are the walk's (the lead-in is over).
    bool timing(const engine::Engine& engine) const;
    // The path has been flown to its end (a loop: for its seconds).
    bool done() const { return done_; }
    float length() const { return length_; }
    float flown() const { return flown_; }
    const std::vector<engine::Vec3>& path() const { return path_; }

    // Plans the path through `points` on `engine`'s navigation grid (straight where there is none or
    // it finds no way), shortened before its end unless it is a loop.
    void Plan(engine::Engine& engine);
    // Where the path has the feet after `metres`, and which way the eye looks (yaw, in degrees).
    engine::Vec3 At(float metres) const;
    float YawAt(float metres, double seconds) const;

private:
    std::vector<engine::Vec3> points_;
    Settings settings_;
    std::vector<engine::Vec3> path_;
    std::vector<float> along_;  // metres from the start to each point of path_
    float length_ = 0;
    float flown_ = 0;
    double startedAt_ = -1;
    bool done_ = false;
};

}  // namespace app
