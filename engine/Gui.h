#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

// Immediate-mode drawing. Components draw during OnGUI; what the last pass of a frame drew is
// what the front end shows.
class Gui {
public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
        Color color;
    };

    // Fills the rectangle; the colour's alpha is clamped to 0..1 and a rectangle that ends up
    // fully transparent is not recorded at all.
    void DrawRect(float x, float y, float width, float height, Color color);

    int pass() const { return pass_; }
    const std::vector<Rect>& rects() const { return rects_; }
    void BeginPass(int pass) {
        pass_ = pass;
        rects_.clear();
    }

private:
    int pass_ = 0;
    std::vector<Rect> rects_;
};

}  // namespace engine
