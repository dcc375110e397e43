/*
 * Turns a held pointer into two input axes. A press stores the pointer's id and steers at once;
 * each later update finds that pointer again and steers by its current position. A pointer-up, or
 * a finger that has ended or is gone from the touch list, zeroes both axes.
 */
#include "platform/VirtualJoystick.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/UI.h"

namespace platform {

namespace {
// Image positions are given on this screen; touches come in the device's pixels.
constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;
}  // namespace

void VirtualJoystick::SetAxes(float vertical, float horizontal) {
    engine().input().SetAxis(verticalAxis, vertical);
    engine().input().SetAxis(horizontalAxis, horizontal);
}

engine::Vec2 VirtualJoystick::ToReference(engine::Vec2 p) const {
    const auto& app = engine().app();
    // Width and height scale separately: on a 960x1080 screen x doubles and y stays. A size of 0
    // or less leaves that coordinate unscaled.
    float sx = app.screenWidth > 0 ? kReferenceWidth / static_cast<float>(app.screenWidth) : 1;
    float sy = app.screenHeight > 0 ? kReferenceHeight / static_cast<float>(app.screenHeight) : 1;
    return {p.x * sx, p.y * sy};
}

engine::Vec2 VirtualJoystick::Centre() const {
    if (auto* image = GetComponent<engine::Image>()) return image->screenPosition;
    return pressPoint_;
}

void VirtualJoystick::Follow(engine::Vec2 screenPoint) {
    engine::Vec2 offset = ToReference(screenPoint) - Centre();
    float r = radius > 0 ? radius : 1;
    engine::Vec2 axes = offset * (1 / r);
    float length = std::sqrt(axes.x * axes.x + axes.y * axes.y);
    // Shortening both parts alike keeps the direction: with radius 120, an offset of (240, 0)
    // gives (2, 0), then (1, 0); (60, 0) stays at 0.5.
    if (length > 1) axes = axes * (1 / length);
    SetAxes(axes.y, axes.x);
}

void VirtualJoystick::OnPointerDown(const engine::PointerEvent& e) {
    pressed_ = true;
    pointerId_ = e.pointerId;
    // Set before Follow, which measures from this point when there is no Image.
    pressPoint_ = ToReference(e.position);
    Follow(e.position);
}

void VirtualJoystick::OnPointerUp(const engine::PointerEvent&) {
    pressed_ = false;
    SetAxes(0, 0);
}

void VirtualJoystick::Update() {
    if (!pressed_) return;
    const engine::Input& input = engine().input();
    if (pointerId_ < 0) {
        Follow(input.mousePosition());
        return;
    }
    for (const engine::Touch& t : input.touches()) {
        if (t.fingerId != pointerId_) continue;
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) break;
        Follow(t.position);
        return;
    }
    // The finger lifted without a pointer-up reaching us (it slid off the element): let go, or
    // the player would walk on by himself.
    pressed_ = false;
    SetAxes(0, 0);
}

}  // namespace platform
