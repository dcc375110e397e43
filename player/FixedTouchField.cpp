#include "player/FixedTouchField.h"

#include "engine/Engine.h"

void FixedTouchField::OnPointerDown(const engine::PointerEvent& e) {
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(const engine::PointerEvent&) { Pressed = false; }

void FixedTouchField::Update() {
    if (!Pressed) {
        TouchDist = {};
        return;
    }
    const engine::Input& input = engine().input();
    // The finger id is used as the position in this frame's touch list. Once an earlier finger
    // has lifted the two no longer match, and the mouse stands in until they do again.
    engine::Vec2 now =
        PointerId >= 0 && PointerId < input.touchCount() ? input.GetTouch(PointerId).position : input.mousePosition();
    TouchDist = now - PointerOld;
    PointerOld = now;
}
