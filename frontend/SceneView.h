#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Lighting.h"
#include "engine/Math.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "frontend/MinimapView.h"
#include "frontend/TextLayout.h"

namespace platform {
class VirtualJoystick;
}

namespace frontend {

struct FigureKind;
struct MeshData;

// The reference screen the game lays its interface out on; screen-space positions are measured
// on it from the bottom left, as touches are.
inline constexpr float kReferenceWidth = 1920;
inline constexpr float kReferenceHeight = 1080;

// A column-major 4 x 4 matrix, as OpenGL takes it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 Compose(engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // The view matrix of a camera at `position` with `rotation` (looking along its +z).
    static Mat4 View(engine::Vec3 position, engine::Quat rotation);
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    engine::Vec3 TransformPoint(engine::Vec3 p) const;
};

// A shape of the 3-D world as it is to be drawn this frame.
struct WorldItem {
    engine::Renderer::Shape shape = engine::Renderer::Shape::Box;
    engine::Renderer::Surface surface = engine::Renderer::Surface::Plain;
    std::string mesh;            // for Shape::Mesh
    Mat4 model;                  // unit shape to world (size and animation included)
    engine::Vec3 size{1, 1, 1};  // world size, for capsules (their caps must stay round)
    engine::Color color;
    float emission = 0;
    float rim = 0;      // the faint rim of colour that keeps a monster readable against the fog
    float tint = 1;     // per-object brightness variation
    bool glow = false;  // light in the air (engine::Renderer::glow): added, never hiding
};

struct LightItem {
    engine::Light::Kind kind = engine::Light::Kind::Point;
    engine::Vec3 position;
    engine::Vec3 direction{0, 0, 1};
    engine::Color color;
    float intensity = 1;  // flicker applied
    float range = 10;
    float innerCos = 1, outerCos = 1;
    bool shadows = false;
};

// The joystick's knob, drawn over its ring: its sprite, its size as a share of the ring's, and how
// far it travels as a share of the stick's reach.
inline constexpr const char* kKnobSprite = "joystick_knob";
inline constexpr float kKnobShare = 0.42f;
inline constexpr float kKnobReach = 0.8f;

// One thing of the interface, in draw order, on the reference screen (y up).
struct UiItem {
    enum class Kind { Panel, Image, Text };
    Kind kind = Kind::Image;
    engine::ObjectRef object;
    std::string name;
    engine::Vec2 centre;
    engine::Vec2 size;
    engine::Color color;
    std::string sprite;
    std::shared_ptr<const engine::Sprite> picture;
    bool round = false;  // the picture seen through the round of the element (the minimap's)
    float fill = 1;
    // A text: what it says and its lines as set in its box; its centre and size are then those
    // of the lines' extent, what it covers on the screen.
    std::string text;
    int fontSize = 32;
    std::shared_ptr<const TextBlock> textBlock;
    float rotation = 0;  // degrees about the screen normal
    int layer = 0;       // the sorting order of the Canvas it is drawn under
    float age = 0;       // a scare picture: seconds (real time) since it came up, which its shake follows
    // Pointers: an interactive element takes them (a button, a held control, the look area); a
    // container of interactive elements (a dialog) takes those that miss its controls.
    bool interactive = false;
    bool container = false;
    bool button = false;
    // Listens for presses and releases itself (a held control, the look area), beyond a click.
    bool pointerTarget = false;
    bool disabled = false;  // a button that is not interactable
    bool pressed = false;   // held by a pointer of the front end
    // An ad's placeholder: "banner", "fullscreen", or "close" for the full-screen ad's close box.
    std::string ad;
};

// What one frame shows, read off the engine after the frame: the camera, the world's shapes and
// lights, the air, the interface and the immediate-mode rectangles. Building it reads the engine
// only. It keeps a little memory between frames (when an agent's state changed, when a particle
// system started) so the animations it derives are smooth.
class SceneView {
public:
    // The player's fewer flashes: no white flash on a scare, bright overlays over the whole
    // screen (the hit's red) and the muzzle flash toned down.
    bool reducedFlashes = false;
    static constexpr float kReducedOverlayAlpha = 0.12f;
    bool hasCamera = false;
    engine::Vec3 cameraPosition;
    engine::Quat cameraRotation;
    float fieldOfView = 60, nearPlane = 0.1f, farPlane = 1000;
    engine::Color ambient{0.03f, 0.03f, 0.035f, 1};
    engine::Color fogColor{0.015f, 0.02f, 0.04f, 1};
    float fogDensity = 0.06f;
    float groundFog = 0.03f, groundFogHeight = 2.5f;
    std::vector<WorldItem> opaque;
    std::vector<WorldItem> transparent;
    std::vector<LightItem> lights;
    std::vector<UiItem> ui;
    // Where the ads' placeholders begin in `ui`: they lie over the rest and over `guiRects` too.
    std::size_t adsFrom = 0;
    // Immediate-mode rectangles (the fade) on the reference screen, drawn over everything.
    struct Rect {
        engine::Vec2 centre, size;
        engine::Color color;
    };
    std::vector<Rect> guiRects;

    // What texts are set with; none: TextLayout::Shared().
    const TextLayout* textLayout = nullptr;

    // Reads the frame. `pressed` are the objects the front end's pointers hold down.
    void Build(const engine::Engine& engine, const std::vector<engine::ObjectRef>& pressed = {});

    // The element that takes a pointer at `point` (reference screen): the topmost interactive
    // element under it, or a container that stops it; null when the pointer falls through.
    const UiItem* HitTest(engine::Vec2 point) const;

private:
    struct Memory {
        int state = -1;
        double since = 0;
        int playCount = 0;
        double startedAt = 0;
        bool seen = false;
        // A figure's: where it was last frame and when (game time), how fast it has been going,
        // how far its stride has come.
        engine::Vec3 lastPosition;
        double lastTime = -1;
        float speed = 0;
        float cycle = 0;
    };
    void AddWorld(const engine::GameObject& object, const engine::Renderer& look, double now);
    // A creature (or the car), drawn as its figure's parts posed from what it is doing.
    void AddFigure(const engine::GameObject& object, const engine::Renderer& look, const FigureKind& kind);
    // One of the front end's meshes fitted to its object's box: turned to lie along it when it
    // has a length, drawn bay by bay along it when it is made of bays.
    static void AddDressing(WorldItem& item, const MeshData& mesh, engine::Vec3 position, engine::Quat rotation,
                            engine::Vec3 size, std::vector<WorldItem>& into);
    Memory& Remember(const engine::GameObject& object);
    void AddAds(const engine::Engine& engine);
    void AddKnob(const engine::Engine& engine, const platform::VirtualJoystick& stick, const UiItem& ring);
    // A text set as it was last frame is not set again.
    std::shared_ptr<const TextBlock> SetText(std::uint64_t key, const std::string& text, const TextStyle& style);
    struct SetTextMemory {
        std::string text;
        TextStyle style;
        std::shared_ptr<const TextBlock> block;
        bool seen = false;
    };
    std::map<std::uint64_t, Memory> memory_;
    double gameTime_ = 0;
    std::map<std::uint64_t, SetTextMemory> texts_;
    MinimapView minimap_;
};

}  // namespace frontend
