#pragma once

namespace frontend {

// Dynamic resolution: the share of the window's width and height the world is drawn at, so that a
// frame keeps within its budget on a slow machine (the software renderer on two cores pays for
// every pixel). The interface is always drawn at the window's own size, and pictures taken by the
// game, which nobody waits for, at full size.
//
// After each frame it is told what the frame cost; when the frames of the last stretch came too
// close to the budget it goes down at once to the size it expects to fit (the cost of the world is
// about its pixels, so the square of the scale), and when they have been well under it for a
// while it comes back up a step at a time, only as far as it expects to stay under.
class RenderScale {
public:
    static constexpr float kLowest = 0.4f;
    static constexpr float kStep = 0.05f;

    explicit RenderScale(double budgetSeconds = 1.0 / 60) : budget_(budgetSeconds) {}

    float scale() const { return scale_; }
    // The seconds one frame took, with the world drawn at scale().
    void Frame(double seconds);

private:
    // What the frames may cost on average: well short of the budget, for the frames that cost more
    // than the average (on llvmpipe the slowest twentieth run about half as long again).
    static constexpr double kAim = 0.65;
    static constexpr double kTooClose = 0.8;
    // Frames looked at before a change, and the weight of the latest in the running average.
    static constexpr int kSettle = 20;
    static constexpr double kWeight = 0.1;

    double budget_;
    float scale_ = 1;
    double average_ = -1;
    int frames_ = 0;
};

}  // namespace frontend
