/*
 * Turns a SceneView's interface into textured or shader-drawn quads and sends them to OpenGL in
 * batches. Draw sets the GL state and hands the items to Item in painting order; Item picks text,
 * a picture, a scare or a drawn shape, and these paths meet in Quad, which appends six vertices to
 * batch_. The batch shares one program and one texture, so UseProgram and Use flush it before they
 * change either. Init has to succeed, with a GL context current, before the first Draw. Positions
 * are viewport pixels with y up, scaled from the reference screen.
 */
#include "frontend/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace frontend {

namespace {

// Maps viewport pixels to clip space: in a viewport 800 wide, x = 0 gives -1 and x = 600 gives
// 0.5. aLocal is the place within the element, -0.5 to 0.5 from edge to edge, which the fragment
// shader multiplies by the element's size to get pixel distances. Colour and size are flat because
// a quad's corners carry the same values.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aSize;
uniform vec2 uViewport;
out vec2 vUv;
out vec2 vLocal;
flat out vec4 vColor;
flat out vec2 vSize;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vSize = aSize;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are distances in pixels from the element's centre, so edges stay one pixel soft at
// every size. The software renderer works out both sides of every branch, so each kind of quad
// (a picture, text, one shape) is its own program, made from this source with MODE and SHAPE
// defined, the first time it is needed.
const char* kFragment = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vColor;
flat in vec2 vSize;  // the element in pixels
uniform float uTime;
uniform sampler2D uTexture;
out vec4 fragColor;

float Box(vec2 p, vec2 b, float r) { vec2 q = abs(p) - b + r; return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r; }
float Star(vec2 p, float r) {
    const float k = 0.4;  // inner radius share
    float a = atan(p.x, p.y);
    float sector = 6.2831853 / 5.0;
    a = mod(a + sector * 0.5, sector) - sector * 0.5;
    vec2 q = length(p) * vec2(cos(a), abs(sin(a)));
    vec2 tip = vec2(r, 0.0), inner = vec2(r * k * cos(sector * 0.5), r * k * sin(sector * 0.5));
    vec2 e = inner - tip, w = q - tip;
    vec2 h = w - e * clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    float s = sign(e.x * w.y - e.y * w.x);
    return length(h) * s;
}
float Cover(float d) { return clamp(0.5 - d, 0.0, 1.0); }

void main() {
    vec2 uSize = vSize;
    vec2 p = vLocal * uSize;
    float m = min(uSize.x, uSize.y);
    float r = m * 0.5;
    vec4 c = vColor;
    float a = 1.0;
#if MODE == 1
    c *= texture(uTexture, vUv);
#elif MODE == 2
    a = texture(uTexture, vUv).r;
#elif MODE == 3
    c *= texture(uTexture, vUv);
    a = Cover(length(p) - r);
#elif SHAPE == 1
    a = Cover(Box(p, uSize * 0.5, min(14.0 * m / 110.0 + 2.0, m * 0.25)));
    c.rgb *= 0.9 + 0.2 * (vLocal.y + 0.5);
#elif SHAPE == 2
    // A round control: its face, and a thin light rim so a dark one still reads on a dark night.
    float rimWidth = max(1.5, r * 0.045);
    a = Cover(length(p) - r);
    c.rgb *= 0.9 + 0.2 * (vLocal.y + 0.5);
    float rim = Cover(abs(length(p) - r + rimWidth) - rimWidth * 0.5);
    c.rgb = mix(c.rgb, vec3(0.85, 0.84, 0.8), rim * 0.6);
    c.a = mix(c.a, max(c.a, 0.55), rim);
#elif SHAPE == 3
    a = Cover(abs(length(p) - r * 0.85) - r * 0.1);
#elif SHAPE == 4
    float t = max(1.5, m * 0.05);
    vec2 q = abs(p);
    float arms = min(Box(vec2(q.x - r * 0.62, q.y), vec2(r * 0.3, t), 0.0), Box(vec2(q.x, q.y - r * 0.62), vec2(t, r * 0.3), 0.0));
    a = max(Cover(arms), Cover(length(p) - t * 1.2));
#elif SHAPE == 5
    a = Cover(Star(p, r));
#elif SHAPE == 6
    a = Cover(abs(Star(p, r * 0.95)) - max(1.5, m * 0.04));
#elif SHAPE == 7
    float hole = length(p) - uSize.y * 0.42;
    float lines = min(abs(p.x), abs(p.y)) - 1.0;
    a = max(Cover(-hole), Cover(lines) * 0.8 * step(hole, 0.0));
    c.rgb = vec3(0.0);
#elif SHAPE == 8
    float ring = abs(length(p) - r * 0.8) - r * 0.12;
    float turn = fract(atan(p.y, p.x) / 6.2831853 - uTime * 0.8);
    a = Cover(ring) * smoothstep(0.0, 0.75, turn);
#elif SHAPE == 9
    float body = Box(p - vec2(0.0, -r * 0.25), vec2(r * 0.6, r * 0.45), r * 0.1);
    float shackle = abs(length(p - vec2(0.0, r * 0.2)) - r * 0.38) - r * 0.1;
    shackle = max(shackle, -(p.y - r * 0.2));
    a = Cover(min(body, shackle));
#elif SHAPE == 10
    // The stick's ring over a faint well, with a notch at each of the four ways it walks; the knob
    // is drawn on its own where the stick points.
    float ring = abs(length(p) - r * 0.9) - max(2.0, r * 0.035);
    vec2 q = abs(p);
    vec2 k = q.x > q.y ? q : q.yx;
    float notch = length(vec2(k.x - r * 0.74, k.y * 1.6)) - r * 0.05;
    float marks = max(Cover(ring), Cover(notch) * 0.8);
    float well = Cover(length(p) - r * 0.9);
    c = vec4(mix(c.rgb, vec3(0.85, 0.84, 0.8), marks), mix(c.a * well, 0.6, marks));
#endif
    fragColor = vec4(c.rgb, c.a * a);
}
)";

// Matches the word anywhere in the name, so a longer name also satisfies tests for the shorter
// words inside it; the order of the tests in ShapeFor depends on this.
bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

}  // namespace

// The GL delete calls act on the current context, so the renderer has to be destroyed while the
// context that made these objects is still current.
UiRenderer::~UiRenderer() {
    for (auto& [k, t] : atlases_) glDeleteTextures(1, &t);
    for (auto& [k, t] : pictures_) glDeleteTextures(1, &t.second);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Picks a shape from words in the sprite's name; the first match wins. The narrower words must
// stay ahead of those they contain: "star_empty" also holds "star", and "joystick_knob" also holds
// "joystick", so swapping either pair would lose the outline or the knob. The size decides only
// when none of the earlier words match.
UiRenderer::Shape UiRenderer::ShapeFor(const std::string& sprite, engine::Vec2 size) {
    if (Has(sprite, "look_area")) return Shape::None;
    if (Has(sprite, "crosshair")) return Shape::Crosshair;
    if (Has(sprite, "scope")) return Shape::Scope;
    if (Has(sprite, "joystick_knob")) return Shape::Circle;
    if (Has(sprite, "joystick")) return Shape::Joystick;
    if (Has(sprite, "star_empty")) return Shape::StarOutline;
    if (Has(sprite, "star")) return Shape::Star;
    if (Has(sprite, "spinner")) return Shape::Spinner;
    if (Has(sprite, "lock")) return Shape::Lock;
    if (Has(sprite, "prompt") || Has(sprite, "marker")) return Shape::Ring;
    // Square controls (run, shoot, the item buttons, the torch toggle) are round under a thumb.
    const bool square = std::abs(size.x - size.y) < 1 && size.x <= 260;
    if (square && (Has(sprite, "button") || Has(sprite, "toggle") || Has(sprite, "torch_"))) return Shape::Circle;
    // An element covering the reference screen, to within a unit, keeps square corners; rounded
    // ones would let the scene show through at the screen's corners.
    if (size.x >= kReferenceWidth - 1 && size.y >= kReferenceHeight - 1) return Shape::Rect;
    if (Has(sprite, "bar")) return Shape::Rect;
    return Shape::Rounded;
}

// Returns the cached program or builds it, null with `error` filled when the build fails. For mode
// 0 the key is the shape's value; the other modes ignore the shape and share one program each,
// mode 2 being key 102. Shape values therefore have to stay clear of 101 to 103.
GlProgram* UiRenderer::ProgramFor(int mode, Shape shape, std::string& error) {
    const int key = mode == 0 ? static_cast<int>(shape) : 100 + mode;
    auto& slot = programs_[key];
    if (slot) return slot.get();
    auto program = std::make_unique<GlProgram>();
    // GLSL wants #version first, so kFragment has none of its own and gets it here with the two
    // defines. The shader compares SHAPE with plain numbers, so the order of the Shape enum is
    // tied to those branches: reordering it would draw the wrong shapes. In mode 0, a value
    // without a branch fills the whole quad.
    const std::string source = "#version 330 core\n#define MODE " + std::to_string(mode) + "\n#define SHAPE " +
                               std::to_string(static_cast<int>(shape)) + "\n" + kFragment;
    if (!program->Build(kVertex, source.c_str(), error)) return nullptr;
    // glUniform1i writes to the program in use, hence the bind first. The sampler setting stays
    // with the program, so once is enough; unit 0 is the one Use activates. The slot is filled
    // after a successful build, so a failed one leaves it empty and is tried again on the next
    // call.
    glUseProgram(program->id());
    glUniform1i(program->Uniform("uTexture"), 0);
    slot = std::move(program);
    return slot.get();
}

// Fails only when a program does not build. A missing regular font just sets `warning`, and Text
// then draws nothing.
bool UiRenderer::Init(std::string& error, std::string& warning) {
    // Every kind is built now, so a driver that cannot compile one says so at start-up.
    for (int mode = 1; mode <= 3; ++mode)
        if (!ProgramFor(mode, Shape::Rect, error)) return false;
    // Shape::None serves as the end of the range, so a new shape has to come before it in the enum
    // to be built here.
    for (int shape = 0; shape < static_cast<int>(Shape::None); ++shape)
        if (!ProgramFor(0, static_cast<Shape>(shape), error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Floats per attribute, in the order of the shader's locations: position, uv, local, colour,
    // size. The running offsets are 0, 2, 4, 6 and 10 floats, so a change to Vertex's fields has
    // to be made here, in kVertex and in Quad's initialisers together.
    const int widths[5] = {2, 2, 2, 4, 2};
    for (int i = 0, offset = 0; i < 5; offset += widths[i], ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        glVertexAttribPointer(static_cast<GLuint>(i), widths[i], GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(static_cast<std::size_t>(offset) * sizeof(float)));
    }
    glBindVertexArray(0);
    // The scare's pictures take a moment to paint: they are made meanwhile, long before the first
    // scare comes.
    scares_.PaintAll();
    std::string problem;
    if (!regular_.Load(Font::FindDejaVu(false), problem)) warning = problem + "; texts are not drawn";
    // Without a bold face the regular one is loaded in its place, so large texts still appear;
    // this fallback is not reported.
    if (!bold_.Load(Font::FindDejaVu(true), problem)) bold_.Load(Font::FindDejaVu(false), problem);
    return true;
}

// (x0, y0) is the lower left corner and takes (u0, v0). sizePx is the whole element's size even
// when a part of it is drawn, with lx0 and lx1 saying which part, so the shader still works out
// the full shape.
void UiRenderer::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      engine::Color color, int mode, Shape shape, engine::Vec2 sizePx, float lx0, float lx1,
                      float rotation, engine::Vec2 centre) {
    // Has to come before the vertices are added: it may flush, and this quad would then go out
    // with the previous program.
    UseProgram(mode, shape);
    Vertex q[4] = {{x0, y0, u0, v0, lx0, -0.5f, color.r, color.g, color.b, color.a, sizePx.x, sizePx.y},
                   {x1, y0, u1, v0, lx1, -0.5f, color.r, color.g, color.b, color.a, sizePx.x, sizePx.y},
                   {x0, y1, u0, v1, lx0, 0.5f, color.r, color.g, color.b, color.a, sizePx.x, sizePx.y},
                   {x1, y1, u1, v1, lx1, 0.5f, color.r, color.g, color.b, color.a, sizePx.x, sizePx.y}};
    // Degrees, counter-clockwise with y up: at 90 a corner 10 to the right of the centre moves to
    // 10 above it. Only positions turn; uv and local coordinates stay, so the picture or shape
    // turns with its quad.
    if (rotation != 0) {
        const float r = rotation * engine::kDegToRad, c = std::cos(r), s = std::sin(r);
        for (Vertex& v : q) {
            const float dx = v.x - centre.x, dy = v.y - centre.y;
            v.x = centre.x + dx * c - dy * s;
            v.y = centre.y + dx * s + dy * c;
        }
    }
    // Two triangles, 0-1-2 and 2-1-3, sharing the diagonal between corners 1 and 2.
    batch_.insert(batch_.end(), {q[0], q[1], q[2], q[2], q[1], q[3]});
}

// Uniforms belong to a program, so the viewport and time are set again at each switch. The waiting
// quads are flushed first, while the program they were queued for is still bound.
void UiRenderer::UseProgram(int mode, Shape shape) {
    std::string error;
    GlProgram* program = ProgramFor(mode, shape, error);
    if (program == program_) return;
    Flush();
    program_ = program;
    glUseProgram(program->id());
    glUniform2f(program->Uniform("uViewport"), viewport_.x, viewport_.y);
    glUniform1f(program->Uniform("uTime"), time_);
}

// The batch does not record its texture, so quads already waiting must be drawn before another is
// bound. Callers call this before Quad; the other way round, the new quad would be drawn with the
// old texture.
void UiRenderer::Use(GLuint texture) {
    if (texture == texture_) return;
    Flush();
    texture_ = texture;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Draws with whatever program, texture and buffer are bound now. glBufferData gives the buffer new
// contents for each batch, and an empty batch costs no draw call and is not counted.
void UiRenderer::Flush() {
    if (batch_.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    batch_.clear();
    ++drawCalls_;
}

// Uploads a font's glyph atlas once per face and pixel size. The textures are kept until the
// destructor, so each new size, as after a window resize, adds one.
GLuint UiRenderer::AtlasTexture(Font& font, int pixelSize) {
    auto key = std::make_pair(&font, pixelSize);
    auto it = atlases_.find(key);
    if (it != atlases_.end()) return it->second;
    const Font::Atlas& atlas = font.AtlasFor(pixelSize);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Rows of one byte a pixel need not be a multiple of four long. Under GL's default alignment
    // of 4 a row of 510 bytes would be read as 512, and the glyphs would come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.alpha.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlases_[key] = tex;
    // The quads waiting to be drawn keep the texture they were queued with.
    glBindTexture(GL_TEXTURE_2D, texture_);
    return tex;
}

// Uploads a picture on first use and finds it again by address. The cache holds a weak reference,
// so it does not keep the pixels alive, and an expired one shows that the address now belongs to a
// new texture: the old upload is deleted and replaced. Pixels changed later in a living texture
// are not uploaded again.
GLuint UiRenderer::TextureOf(const std::shared_ptr<const engine::Texture>& texture) {
    auto it = pictures_.find(texture.get());
    if (it != pictures_.end() && !it->second.first.expired()) return it->second.second;
    if (it != pictures_.end()) {
        glDeleteTextures(1, &it->second.second);
        pictures_.erase(it);
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pictures_[texture.get()] = {texture, tex};
    // Puts the batch's texture back; the caller passes the new name to Use, which flushes before
    // binding it.
    glBindTexture(GL_TEXTURE_2D, texture_);
    return tex;
}

// The lines as the layout set them on the reference screen. The atlas is baked at the nearest
// whole pixel size and its glyphs drawn at the exact one, so a line is as wide in every window
// as it was in its box.
void UiRenderer::Text(const UiItem& item, float scale) {
    const TextBlock* block = item.textBlock.get();
    if (block == nullptr || block->lines.empty()) return;
    Font& font = block->bold && bold_.loaded() ? bold_ : regular_;
    if (!font.loaded()) return;
    // With a font size of 32 and a scale of 0.7 the exact size is 22.4, the atlas is baked at 22
    // and k is about 1.018. Glyph boxes and advances are both multiplied by k.
    const float exact = static_cast<float>(block->fontSize) * scale;
    const int px = std::max(1, static_cast<int>(std::lround(exact)));
    const float k = exact / static_cast<float>(px);
    const Font::Atlas& atlas = font.AtlasFor(px);
    Use(AtlasTexture(font, px));
    // The lines' positions count from the centre of the block's extent, so item.centre is taken as
    // that centre; block->offset is not added here.
    const float cx = item.centre.x * scale, cy = item.centre.y * scale;
    for (const TextLine& line : block->lines) {
        // The line's start and baseline are rounded to whole pixels, but the pen then moves by
        // fractions, so rounding errors do not add up along the line.
        float pen = std::round(cx + line.x * scale);
        const float base = std::round(cy + line.baseline * scale);
        for (std::uint32_t c : Font::Decode(line.text)) {
            const Font::Glyph& g = font.GlyphOf(atlas, c);
            // A glyph with no width, such as a space, only moves the pen. Glyph boxes measure y
            // downwards from the baseline, so y1 is subtracted to get the bottom edge, and v1 goes
            // with it.
            if (g.x1 > g.x0)
                Quad(pen + g.x0 * k, base - g.y1 * k, pen + g.x1 * k, base - g.y0 * k, g.u0, g.v1, g.u1, g.v0,
                     item.color, 2, Shape::Rect, {(g.x1 - g.x0) * k, (g.y1 - g.y0) * k}, -0.5f, 0.5f, item.rotation,
                     {cx, cy});
            pen += g.advance * k;
        }
    }
}

// A control's picture over its face, in the light colour of the interface: dimmed with the control
// when it is disabled, a little smaller while it is held.
void UiRenderer::Icon(const UiItem& item, engine::Vec2 sizePx, engine::Vec2 centre) {
    const std::string_view name = IconSet::NameFor(item.sprite);
    if (name.empty()) return;
    const std::shared_ptr<const engine::Texture> icon = icons_.Get(name);
    if (!icon) return;
    // sizePx comes from Item already shrunk for a held control, so the icon ends at 0.94 x 0.94,
    // about 0.88 of its resting size, and moves a little more than its face.
    float side = std::min(sizePx.x, sizePx.y) * kIconShare * (item.pressed ? 0.94f : 1.0f);
    if (item.disabled) side *= 0.9f;
    // Keeps the icon readable on a faint face: a face alpha of 0.25 gives 0.6, raised to 0.8, and
    // from about 0.42 up the icon is opaque. Disabling then takes 0.8 down to 0.36.
    const float alpha = engine::Clamp01(std::max(item.color.a * 2.4f, 0.8f)) * (item.disabled ? 0.45f : 1.0f);
    const engine::Color tint{0.96f, 0.94f, 0.88f, alpha};
    Use(TextureOf(icon));
    Quad(centre.x - side / 2, centre.y - side / 2, centre.x + side / 2, centre.y + side / 2, 0, 1, 1, 0, tint, 1,
         Shape::Rect, {side, side}, -0.5f, 0.5f, item.rotation, centre);
}

void UiRenderer::Item(const UiItem& item, float scale) {
    if (item.kind == UiItem::Kind::Text) {
        Text(item, scale);
        return;
    }
    engine::Color color = item.color;
    engine::Vec2 size = item.size;
    if (item.pressed) {
        // A dark control lights up under the thumb; a bright one darkens.
        const float luma = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
        // The dark branch moves the colour 45% of the way to a warm light tone: a channel of 0.1
        // headed for 0.75 becomes about 0.39. Alpha is raised to at least 0.75 so that a faint
        // control shows the touch.
        if (luma < 0.3f)
            color = {color.r + (0.75f - color.r) * 0.45f, color.g + (0.72f - color.g) * 0.45f,
                     color.b + (0.62f - color.b) * 0.45f, std::max(color.a, 0.75f)};
        else
            color = {color.r * 0.65f, color.g * 0.65f, color.b * 0.65f, color.a};
        size = size * 0.94f;
    }
    // Halfway to grey, then at 0.8 brightness: pure red has a grey of 1/3 and becomes about (0.53,
    // 0.13, 0.13). It works on the pressed colour, so both states can apply at once.
    if (item.disabled) {
        const float grey = (color.r + color.g + color.b) / 3;
        color = {(color.r + grey) * 0.4f, (color.g + grey) * 0.4f, (color.b + grey) * 0.4f, color.a * 0.8f};
    }
    if (color.a <= 0) return;
    const float w = size.x * scale, h = size.y * scale;
    const float x0 = item.centre.x * scale - w / 2, y0 = item.centre.y * scale - h / 2;
    const float fill = item.kind == UiItem::Kind::Image ? item.fill : 1;
    if (fill <= 0) return;
    // Fill cuts from the right: 200 pixels at 0.25 draw the left 50, with local x from -0.5 to
    // -0.25. The shape is cut off there, not squeezed.
    const float x1 = x0 + w * fill;
    const engine::Vec2 centre{item.centre.x * scale, item.centre.y * scale};
    if (item.picture && item.picture->texture && item.picture->texture->width > 0) {
        const engine::Sprite& sprite = *item.picture;
        const float tw = static_cast<float>(sprite.texture->width), th = static_cast<float>(sprite.texture->height);
        const engine::Rect r = sprite.rect.width > 0 ? sprite.rect : engine::Rect{0, 0, tw, th};
        // The picture's rows run from the top; its pivot sits on the element's position.
        const float shiftX = (0.5f - sprite.pivot.x) * w, shiftY = (0.5f - sprite.pivot.y) * h;
        // The texture range is cut with the quad: a rect at x 64, 128 wide, in a 256 wide texture
        // runs from u 0.25 to 0.5 at half fill, so the picture keeps its proportions.
        const float u0 = r.x / tw, u1 = (r.x + r.width * fill) / tw;
        const float vTop = r.y / th, vBottom = (r.y + r.height) / th;
        Use(TextureOf(sprite.texture));
        // The shift puts the pivot on `centre`, so the rotation turns about the pivot: with
        // pivot.y at 0 the picture stands on its position. Mode 3 cuts it to a circle.
        Quad(x0 + shiftX, y0 + shiftY, x1 + shiftX, y0 + h + shiftY, u0, vBottom, u1, vTop, color, item.round ? 3 : 1,
             Shape::Rect, {w, h}, -0.5f, fill - 0.5f, item.rotation, centre);
        return;
    }
    if (item.kind == UiItem::Kind::Image && ScarePictures::IsScare(item.sprite)) {
        Scare(item, color, scale);
        return;
    }
    // The shape is chosen from item.size, not the shrunken `size`, so holding a control cannot
    // change its shape.
    const Shape shape = item.kind == UiItem::Kind::Panel ? Shape::Rect : ShapeFor(item.sprite, item.size);
    if (shape == Shape::None) return;
    Quad(x0, y0, x1, y0 + h, 0, 0, 1, 1, color, 0, shape, {w, h}, -0.5f, fill - 0.5f, item.rotation, centre);
    if (item.kind == UiItem::Kind::Image) Icon(item, {w, h}, centre);
}

// A scare picture over the whole screen, moving as it does from the moment it came up: it jolts
// in close and shakes, drawn larger than the screen so that its edges never show, with a white
// flash at the start.
void UiRenderer::Scare(const UiItem& item, engine::Color color, float scale) {
    const std::shared_ptr<const engine::Texture> picture = scares_.Get(item.sprite);
    if (!picture) return;
    const ScarePictures::Motion motion = ScarePictures::MotionAt(item.age);
    const float w = item.size.x * scale * motion.zoom, h = item.size.y * scale * motion.zoom;
    // The shake is in reference units and scaled with the rest, so it covers the same share of the
    // picture in any window.
    const float cx = (item.centre.x + motion.offset.x) * scale, cy = (item.centre.y + motion.offset.y) * scale;
    const engine::Color tint{color.r * motion.brightness, color.g * motion.brightness, color.b * motion.brightness,
                             color.a};
    Use(TextureOf(picture));
    Quad(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 0, 1, 1, 0, tint, 1, Shape::Rect, {w, h});
    // The flash goes over the picture and covers the item's own box, without the zoom or the
    // shake. At full flash and alpha it is 0.85 opaque; below 0.01 the quad is skipped.
    if (motion.flash > 0.01f) {
        const float sw = item.size.x * scale, sh = item.size.y * scale;
        const float x0 = item.centre.x * scale - sw / 2, y0 = item.centre.y * scale - sh / 2;
        Quad(x0, y0, x0 + sw, y0 + sh, 0, 0, 1, 1, {1, 0.95f, 0.9f, 0.85f * motion.flash * color.a}, 0, Shape::Rect,
             {sw, sh});
    }
}

// The scale comes from the width alone and serves for heights too, so `to` should have the
// reference screen's proportions for the items to fill it.
void UiRenderer::Draw(const SceneView& view, Viewport to, double seconds) {
    drawCalls_ = 0;
    const float scale = static_cast<float>(to.width) / kReferenceWidth;
    glViewport(to.x, to.y, to.width, to.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(to.x, to.y, to.width, to.height);
    // Without a depth test the layering is purely the order in which quads are queued, which is
    // why batches are split at a change of program or texture rather than sorted.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    viewport_ = {static_cast<float>(to.width), static_cast<float>(to.height)};
    time_ = static_cast<float>(seconds);
    // Forgetting the program makes the first quad bind one and set this frame's viewport and time;
    // otherwise a program kept from the last frame would hold old values.
    program_ = nullptr;
    glBindVertexArray(vao_);
    // The vertex array does not remember the GL_ARRAY_BUFFER binding, and Flush uploads through
    // it, so it is bound here as well.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);

    // The game's interface, then its immediate-mode rectangles (the fade), then the ads, which
    // lie over everything the game draws, as a real ad's view does.
    const std::size_t adsFrom = std::min(view.adsFrom, view.ui.size());
    // With five items and adsFrom at 3, items 0 to 2 are drawn, then the rectangles, then 3 and 4.
    // An adsFrom past the end is clamped, and there are no ads.
    for (std::size_t i = 0; i < adsFrom; ++i) Item(view.ui[i], scale);
    for (const SceneView::Rect& r : view.guiRects) {
        const float w = r.size.x * scale, h = r.size.y * scale;
        const float x0 = r.centre.x * scale - w / 2, y0 = r.centre.y * scale - h / 2;
        Quad(x0, y0, x0 + w, y0 + h, 0, 0, 1, 1, r.color, 0, Shape::Rect, {w, h});
    }
    for (std::size_t i = adsFrom; i < view.ui.size(); ++i) Item(view.ui[i], scale);
    // The last batch has no later change of program or texture to push it out, so it is drawn
    // here, before the vertex array is unbound.
    Flush();
    // Other drawing may bind its own texture before the next frame, so the remembered one is
    // dropped and the next Use binds afresh.
    texture_ = 0;
    program_ = nullptr;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace frontend
