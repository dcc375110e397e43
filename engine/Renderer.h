#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// How an object looks, for the front end to draw: a primitive shape, its size, colour and the kind
// of surface it is made of. A screen-space renderer is a flat panel on the reference screen rather
// than a 3D shape.
class Renderer : public Component {
public:
    // Mesh: one of the front end's own meshes, named by `mesh`, fitted to `size` as a box is.
    enum class Shape { Box, Sphere, Capsule, Plane, Panel, Mesh };
    // What the surface is made of, for the front end's textures; Plain is the flat colour alone.
    enum class Surface { Plain, Ground, Grass, Gravel, Wall, Wood, Bark, Stone, Metal };
    Shape shape = Shape::Box;
    Surface surface = Surface::Plain;
    Vec3 size{1, 1, 1};
    // For Shape::Mesh: the name of the mesh ("gravestone", "car_body"...); a name the front end
    // does not know is drawn as a box.
    std::string mesh;
    Color color = Color::White();
    bool screenSpace = false;
    // Light of its own (a lit window, a marker), 0 for none: drawn at this share of its colour
    // whatever the lighting.
    float emission = 0;
    // Light in the air rather than a surface (a checkpoint's column): added to what lies behind it
    // at `emission`, never hiding it, fading up its height and away near the eye, and seen through
    // the fog from farther than a surface.
    bool glow = false;
};

}  // namespace engine
