#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// How an object looks, for the front end to draw: a primitive shape, its size and colour.
// A screen-space renderer is a flat panel on the reference screen rather than a 3D shape.
class Renderer : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Plane, Panel };
    Shape shape = Shape::Box;
    Vec3 size{1, 1, 1};
    Color color = Color::White();
    bool screenSpace = false;
};

}  // namespace engine
