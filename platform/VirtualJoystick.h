#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace platform {

// Our stand-in for the virtual-input package's on-screen joystick. Put it on a screen element
// (an object with an Image: its screen position is the stick's centre). While a pointer holds
// it, the offset of that finger (or of the mouse, for a negative pointer id) from the centre,
// divided by `radius` and held within the unit circle, becomes the axes: x to "Horizontal",
// y to "Vertical" (screen y grows upwards, so pushing up walks forward). Releasing sets both
// to 0.
//
// The axes live in the engine's Input, so a script or a test may also set them directly
// (Input::SetAxis or SetAxes here); the joystick only writes them while it is held and once
// when it is let go.
class VirtualJoystick : public engine::Component {
public:
    std::string verticalAxis = "Vertical";
    std::string horizontalAxis = "Horizontal";
    // Pixels on the reference screen from the centre to full deflection.
    float radius = 120;

    void SetAxes(float vertical, float horizontal);

    bool pressed() const { return pressed_; }
    int pointerId() const { return pointerId_; }

protected:
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void Update() override;

private:
    // The stick's centre on the reference screen: the element's image, else where it was pressed.
    engine::Vec2 Centre() const;
    void Follow(engine::Vec2 screenPoint);
    engine::Vec2 ToReference(engine::Vec2 screenPoint) const;

    bool pressed_ = false;
    int pointerId_ = -1;
    engine::Vec2 pressPoint_;
};

}  // namespace platform
