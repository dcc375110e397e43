#pragma once

#include <string>
#include <string_view>

#include "engine/Engine.h"

// A screen leaves once. Two presses in one frame (or a press while the fade is under way) would
// otherwise skip a level or load the next scene twice: the first leave wins, and later ones are
// logged and ignored.
class LeaveOnce {
public:
    explicit LeaveOnce(std::string_view screen) : screen_(screen) {}

    // True for the first leave; false, with a warning naming `what`, for every later one.
    bool Begin(engine::Engine& engine, std::string_view what) {
        if (!leaving_) return leaving_ = true;
        engine.log().Warning(screen_ + ": already leaving; " + std::string(what) + " ignored");
        return false;
    }
    bool leaving() const { return leaving_; }

private:
    std::string screen_;
    bool leaving_ = false;
};
