/*
 * Corrects the brightness of a finished picture by copying it from the framebuffer into a texture
 * and drawing it back over itself through a power curve. Init has to succeed before Apply can
 * draw, and both need the GL context current. The texture gets its storage in Apply, at the first
 * picture's size, and again whenever that size changes.
 */
#include "frontend/Brightness.h"

#include <cmath>

namespace frontend {

namespace {

const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
uniform float uGamma;
out vec4 fragColor;
void main() {
    vec3 c = texture(uPicture, vUv).rgb;
    fragColor = vec4(pow(c, vec3(uGamma)), 1.0);
}
)";

constexpr float kNeutral = 0.5f;

}  // namespace

Brightness::~Brightness() {
    // The names are GL's own, so the context must still be current when this runs.
    if (texture_) glDeleteTextures(1, &texture_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool Brightness::Init(std::string& error) {
    if (!program_.Build(kFullScreenTriangleVertex, kFragment, error)) return false;
    glUseProgram(program_.id());
    // The sampler's unit is kept by the program, so setting it once, with the program in use, is
    // enough.
    glUniform1i(program_.Uniform("uPicture"), 0);
    // A core profile context refuses to draw without a vertex array bound, even one with no
    // attributes set.
    glGenVertexArrays(1, &vao_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The default minifying filter wants mipmaps, which this texture never gets; without this line
    // it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

float Brightness::GammaFor(float setting) {
    if (!std::isfinite(setting) || setting < 0 || setting > 1) return 1;
    // Each quarter step multiplies the exponent by the square root of two: 0.25 gives 1.41, 0.75
    // gives 0.71, which lifts a channel of 0.25 to about 0.37.
    return std::exp2((kNeutral - setting) * 2);
}

void Brightness::Apply(Viewport picture, float setting) {
    const float gamma = GammaFor(setting);
    // The neutral setting gives exp2(0), exactly 1, so the plain comparison holds.
    if (gamma == 1 || picture.width <= 0 || picture.height <= 0 || !texture_) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (picture.width != width_ || picture.height != height_) {
        width_ = picture.width;
        height_ = picture.height;
        // Colour only: a copy may drop the window's alpha but never add one it lacks (WebGL's
        // canvas may have none).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width_, height_, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    }
    // The finished picture, copied out, then drawn back through the curve.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.x, picture.y, width_, height_);
    // These switches, the viewport and the program stay as set here; whatever draws next must set
    // its own.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glViewport(picture.x, picture.y, picture.width, picture.height);
    glUseProgram(program_.id());
    glUniform1f(program_.Uniform("uGamma"), gamma);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace frontend
