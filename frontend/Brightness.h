#pragma once

#include <string>

#include "frontend/Gl.h"

namespace frontend {

// The player's brightness, laid over the finished picture as a display's own adjustment would
// be: a gamma curve, so the dark parts of a dark game open up (or close down) while black stays
// black and white stays white. The game's lights are never touched. At the neutral setting
// (0.5) nothing is drawn at all, so the picture is the one the renderers made.
class Brightness {
public:
    Brightness() = default;
    ~Brightness();
    Brightness(const Brightness&) = delete;
    Brightness& operator=(const Brightness&) = delete;

    bool Init(std::string& error);
    // The exponent applied to each colour channel (0..1) for a setting of 0..1: 2 at 0, 1 at
    // 0.5, 0.5 at 1. Outside the range, or not a number, it is the neutral 1.
    static float GammaFor(float setting);
    // Adjusts the part `picture` of the bound draw framebuffer (the window's).
    void Apply(Viewport picture, float setting);

private:
    GlProgram program_;
    GLuint texture_ = 0, vao_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace frontend
