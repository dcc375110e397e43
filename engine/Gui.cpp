/*
 * Records visible rectangles in draw order, to be read until BeginPass clears them.
 */
#include "engine/Gui.h"

namespace engine {

void Gui::DrawRect(float x, float y, float width, float height, Color color) {
    color.a = Clamp01(color.a);
    if (!(color.a > 0)) return;  // also drops NaN
    rects_.push_back({x, y, width, height, color});
}

}  // namespace engine
