#pragma once

#include <cstdint>
#include <vector>

#include "engine/Renderer.h"

namespace frontend {

// The procedural pictures of the surface kinds, made once at start-up: value noise of a few
// octaves in each kind's range of colour, tiling seamlessly, so a large box neither stretches nor
// shows seams. The object's own colour multiplies it; Plain is plain white.
class SurfaceTextures {
public:
    static constexpr int kSize = 256;
    static constexpr int kKinds = static_cast<int>(engine::Renderer::Surface::Metal) + 1;

    SurfaceTextures();
    // kSize x kSize RGBA pixels of one kind, rows from the top.
    const std::vector<std::uint8_t>& Pixels(engine::Renderer::Surface kind) const {
        return pixels_[static_cast<std::size_t>(kind)];
    }
    // World units one repeat of the kind's picture covers.
    static float TileMetres(engine::Renderer::Surface kind);

private:
    std::vector<std::uint8_t> pixels_[kKinds];
};

}  // namespace frontend
