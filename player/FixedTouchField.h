#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// The touch look area: a screen element that measures, each frame while it is pressed, how far
// the pressing finger (or the mouse) moved since the last frame. PlayerController turns that
// drag into pitch and yaw in its late update, so the drag measured in Update is used in the
// same frame.
class FixedTouchField : public engine::Component {
public:
    // Pixels moved since the last frame while pressed; (0, 0) while not pressed.
    engine::Vec2 TouchDist;
    // Screen position of the pointer at the last measurement.
    engine::Vec2 PointerOld;
    // The pointer that pressed the field: a finger id (0 and up) or negative for the mouse.
    int PointerId = 0;
    bool Pressed = false;

protected:
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void Update() override;
};
