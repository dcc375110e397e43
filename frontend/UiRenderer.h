#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "frontend/Font.h"
#include "frontend/Gl.h"
#include "frontend/Icons.h"
#include "frontend/ScarePictures.h"
#include "frontend/SceneView.h"

namespace frontend {

// Draws the interface of a SceneView over a viewport of the bound framebuffer: the reference
// screen scaled to it (it has its shape), panels and images with tint and fill, pictures made at
// run time as textures, texts in DejaVu Sans, buttons pressed and disabled, the immediate-mode
// rectangles on top; in order, as one draw per run of quads of the same kind and texture. The game's sprite names have
// no art behind them, so each is drawn as a tinted shape chosen by its name (a crosshair, a joystick ring and its
// knob, stars, round controls, panels) and a control's icon on it (IconSet); the jumpscare's as its painted picture
// (ScarePictures), shaking.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Fails only when the shaders do; a missing font is reported in `warning` and texts are
    // then left out.
    bool Init(std::string& error, std::string& warning);
    // Draws over `to`, the reference screen scaled to it; `seconds` drives what turns by itself
    // (the loading spinner). Leaves the scissor test on `to`.
    void Draw(const SceneView& view, Viewport to, double seconds);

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
        Joystick,
        None
    };
    static Shape ShapeFor(const std::string& sprite, engine::Vec2 size);

private:
    struct Vertex {
        float x, y, u, v, lx, ly;  // picture pixels, texture, the element's own square (-0.5..0.5)
        float r, g, b, a;
        float width, height;  // the element in pixels
    };
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, engine::Color color,
              int mode, Shape shape, engine::Vec2 sizePx, float lx0 = -0.5f, float lx1 = 0.5f, float rotation = 0,
              engine::Vec2 centre = {});
    void Text(const UiItem& item, float scale);
    void Icon(const UiItem& item, engine::Vec2 sizePx, engine::Vec2 centre);
    void Scare(const UiItem& item, engine::Color color, float scale);
    // One element of the interface.
    void Item(const UiItem& item, float scale);
    // The program of one kind of quad: `mode` 0 a shape, 1 a picture, 2 text, 3 a picture seen
    // through the round of its element. Built when first asked for; null (with the driver's
    // reason) when it does not compile.
    GlProgram* ProgramFor(int mode, Shape shape, std::string& error);
    // Quads go out in order, as one draw per run of the same program and texture.
    void UseProgram(int mode, Shape shape);
    void Use(GLuint texture);
    void Flush();
    GLuint TextureOf(const std::shared_ptr<const engine::Texture>& texture);
    GLuint AtlasTexture(Font& font, int pixelSize);

    // How much of a control's face its icon takes.
    static constexpr float kIconShare = 0.62f;

    IconSet icons_;
    ScarePictures scares_;
    std::map<int, std::unique_ptr<GlProgram>> programs_;
    GlProgram* program_ = nullptr;
    engine::Vec2 viewport_;
    float time_ = 0;
    GLuint vao_ = 0, vbo_ = 0;
    Font regular_, bold_;
    std::map<std::pair<Font*, int>, GLuint> atlases_;
    std::map<const engine::Texture*, std::pair<std::weak_ptr<const engine::Texture>, GLuint>> pictures_;
    std::vector<Vertex> batch_;
    GLuint texture_ = 0;
    int drawCalls_ = 0;
};

}  // namespace frontend
