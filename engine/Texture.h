#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A decoded picture: width x height pixels, four bytes each (red, green, blue, alpha), rows from
// the top.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// A part of a texture to draw, with the point of it (0..1 each way) that sits on the element's
// position.
struct Sprite {
    std::shared_ptr<const Texture> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
};

}  // namespace engine
