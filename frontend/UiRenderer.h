#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Texture.h"
#include "frontend/Font.h"
#include "frontend/Gl.h"
#include "frontend/SceneView.h"

namespace frontend {

// Draws the interface of a SceneView over the bound framebuffer: the reference screen scaled to
// the framebuffer (which has its shape), panels and images with tint and fill, pictures made at
// run time as textures, texts in DejaVu Sans, buttons pressed and disabled, the immediate-mode
// rectangles on top. The game's sprite names have no art behind them yet, so each is drawn as a
// tinted shape chosen by its name: a crosshair, a joystick ring, stars, round controls, panels.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Fails only when the shaders do; a missing font is reported in `warning` and texts are
    // then left out.
    bool Init(std::string& error, std::string& warning);
    // `seconds` drives what turns by itself (the loading spinner).
    void Draw(const SceneView& view, int width, int height, double seconds);

    int drawCalls() const { return drawCalls_; }

    // The shape a sprite name is drawn as (see the shader); exposed for tests.
    enum class Shape {
        Rect,
        Rounded,
        Circle,
        Ring,
        Crosshair,
        Star,
        StarOutline,
        Scope,
        Spinner,
        Lock,
        Face,
        Joystick,
        None
    };
    static Shape ShapeFor(const std::string& sprite, engine::Vec2 size);

private:
    struct Vertex {
        float x, y, u, v, lx, ly;
    };
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, engine::Color color,
              int mode, Shape shape, engine::Vec2 sizePx, float lx0 = -0.5f, float lx1 = 0.5f, float rotation = 0,
              engine::Vec2 centre = {});
    void Text(const UiItem& item, float scale, int height);
    GLuint TextureOf(const std::shared_ptr<const engine::Texture>& texture);
    GLuint AtlasTexture(Font& font, int pixelSize);

    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    Font regular_, bold_;
    std::map<std::pair<Font*, int>, GLuint> atlases_;
    std::map<const engine::Texture*, std::pair<std::weak_ptr<const engine::Texture>, GLuint>> pictures_;
    int width_ = 0, height_ = 0;
    double seconds_ = 0;
    int drawCalls_ = 0;
};

}  // namespace frontend
