/*
 * Builds a walled test room holding the player and the things he can try: still ghosts to shoot, a
 * low ceiling, a dripping pipe, a pause menu, a prompt, a typed hint and a moving curtain. Small
 * helpers make the solid blocks, targets, scenery and full-screen panels, and one builder places
 * them. The canvas is made first because the scare pictures, the player's controls, the pause
 * panel and the hint all hang under it. The player follows, since the record, the pause menu and
 * the prompt are wired to parts of his rig.
 */
#include "scenes/PlayerSandbox.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/Effects.h"
#include "engine/Prefab.h"
#include "engine/Renderer.h"
#include "engine/UI.h"
#include "platform/EnemyAgent.h"
#include "player/FPSController.h"
#include "player/MENU.h"
#include "player/PreventFromStopMoving.h"
#include "player/TextWriter.h"
#include "player/Viewpoint.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelParts.h"
#include "scenes/PlayerRig.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Half the inner side of the square room, which is centred on the origin: the floor runs from -15
// to 15 in x and z.
constexpr float kRoomHalf = 15;
constexpr float kFloorThickness = 1;
constexpr float kWallHeight = 4;
constexpr float kWallThickness = 0.5f;
constexpr Color kFloorColor{0.18f, 0.17f, 0.16f, 1};
constexpr Color kWallColor{0.28f, 0.26f, 0.25f, 1};
constexpr Color kCeilingColor{0.22f, 0.20f, 0.20f, 1};

// These sizes shape both the drawn figure and its hit capsule, so what is seen and what can be hit
// change together.
constexpr float kGhostHeight = 2;
constexpr float kGhostRadius = 0.4f;
constexpr Color kGhostColor{0.80f, 0.82f, 0.88f, 0.9f};
// A ghost's faint light of its own, as the levels' ghosts have.
constexpr float kGhostGlow = 0.2f;
// Where the extra targets' feet stand; each entry adds one more ghost, with y 0 being the top of
// the floor.
constexpr Vec3 kOtherTargets[] = {{-6, 0, 6}, {7, 0, 9}};

constexpr Vec2 kFullScreenCentre{960, 540};
constexpr Vec2 kFullScreenSize{1920, 1080};

constexpr const char* kTorchOffSprite = "toggle_torch_off";
constexpr const char* kTorchOnSprite = "toggle_torch_on";

constexpr Color kPausePanelColor{0, 0, 0, 0.75f};

// Three units short of the north wall's inner face at z 15.
constexpr Vec3 kPromptPosition{0, 1.5f, 12};
constexpr const char* kPromptSprite = "prompt_marker";
constexpr Vec2 kPromptSize{90, 90};
// "Press E" under the marker.
constexpr Vec2 kPromptTextOffset{0, -75};

constexpr const char* kHintText = "Walk, crouch under the low ceiling, shoot the ghosts.";
// Along the top, typed from its left end: from x 160, clear of the corner, to x 1200, clear of the
// torch toggle (from x 1225) and the hands' selectors.
constexpr Vec2 kHintPosition{680, 1000};
constexpr Vec2 kHintBox{1040, 100};
// At this pace the hint's 53 characters take a little over two seconds.
constexpr float kHintSecondsPerCharacter = 0.04f;

// The pipe runs out of the west wall at this height and ends above the puddle.
constexpr float kPipeHeight = 3.2f;
constexpr float kPipeThickness = 0.14f;
constexpr Color kPipeColor{0.32f, 0.26f, 0.22f, 1};
constexpr Vec3 kPuddleSize{0.9f, 0.01f, 0.7f};
constexpr Color kPuddleColor{0.05f, 0.06f, 0.07f, 1};
// The clip's length. It is played as a loop, so this is also the time from one repeat to the next.
constexpr float kDripSeconds = 1.8f;
constexpr float kDripVolume = 1;
constexpr float kDripNear = 1.5f;
constexpr float kDripFar = 25;

constexpr Vec3 kCurtainPosition{-10, 2, 14.5f};
constexpr Vec3 kCurtainSize{3, 3, 0.05f};
constexpr Color kCurtainColor{0.35f, 0.05f, 0.07f, 1};

// A solid piece of the room. The collider and the drawn shape take the same size, so the player is
// stopped exactly where he sees a surface; `centre` is the middle of the block, not its base.
engine::GameObject& Block(engine::Engine& engine, const char* name, Vec3 centre, Vec3 size, Color color) {
    engine::GameObject& o = engine.CreateObject(name);
    o.tag = "Environment";
    o.transform.SetPosition(centre);
    o.AddComponent<engine::BoxCollider>().size = size;
    auto& look = o.AddComponent<engine::Renderer>();
    look.size = size;
    look.color = color;
    return o;
}

// A target: the agent and its moving body on the root, the hit volume on a child, both tagged.
void Target(engine::Engine& engine, const std::string& name, Vec3 feet) {
    engine::GameObject& root = engine.CreateObject(name);
    root.tag = "ghost";
    // The root sits at the middle of the body, so the feet are lifted by half the height: feet at
    // y 0 put it at y 1. The mesh and the capsule need no offset of their own.
    root.transform.SetPosition(feet + Vec3{0, kGhostHeight / 2, 0});
    // Facing the way the player comes in.
    root.transform.SetEulerAngles({0, 180, 0});
    root.AddComponent<engine::Rigidbody>();
    auto& agent = root.AddComponent<platform::EnemyAgent>();
    agent.health = sandbox::kTargetHealth;
    // Targets to shoot at: they never come for the player.
    agent.hunts = false;
    // The front end draws it as a floating ghost (frontend/Figures), posed by its agent's state.
    auto& look = root.AddComponent<engine::Renderer>();
    look.shape = engine::Renderer::Shape::Mesh;
    look.mesh = "figure_ghost";
    look.size = {kGhostRadius * 2, kGhostHeight, kGhostRadius * 2};
    look.color = kGhostColor;
    look.emission = kGhostGlow;
    // The child keeps its default place, which centres the capsule on the root and lets it follow
    // wherever the root goes.
    engine::GameObject& hitVolume = engine.CreateObject(name + "Body", &root);
    hitVolume.tag = "ghost";
    auto& capsule = hitVolume.AddComponent<engine::CapsuleCollider>();
    capsule.radius = kGhostRadius;
    capsule.height = kGhostHeight;
}

// Adds only a drawn shape and no collider, so scenery made with it does not block the player or a
// shot, unlike a Block.
engine::Renderer& Look(engine::GameObject& o, engine::Renderer::Shape shape, Vec3 size, Color color,
                       engine::Renderer::Surface surface) {
    auto& look = o.AddComponent<engine::Renderer>();
    look.shape = shape;
    look.size = size;
    look.color = color;
    look.surface = surface;
    return look;
}

// The rusty pipe from the west wall, its elbow over the puddle, and the drip heard from there.
void DrippingPipe(engine::Engine& engine) {
    const Vec3 drip = sandbox::kDripPosition;
    const float wallX = -kRoomHalf;
    engine::GameObject& pipe = engine.CreateObject("Pipe");
    // Halfway between wall and drip, so the pipe reaches both ends. With a drip at x -11 the
    // centre would be -13 and the length 4. The drip must lie east of the wall, or the length
    // turns negative.
    pipe.transform.SetPosition({(wallX + drip.x) / 2, kPipeHeight, drip.z});
    // A capsule's length runs along y; a quarter turn about z lays it along x, out of the west
    // wall.
    pipe.transform.SetEulerAngles({0, 0, 90});
    Look(pipe, engine::Renderer::Shape::Capsule, {kPipeThickness, drip.x - wallX, kPipeThickness}, kPipeColor,
         engine::Renderer::Surface::Metal);
    engine::GameObject& elbow = engine.CreateObject("PipeElbow");
    // Half a unit long and centred 0.2 below the pipe, the elbow spans y 2.75 to 3.25: its top
    // overlaps the pipe's end and the rest points down at the puddle.
    elbow.transform.SetPosition({drip.x, kPipeHeight - 0.2f, drip.z});
    Look(elbow, engine::Renderer::Shape::Capsule, {kPipeThickness, 0.5f, kPipeThickness}, kPipeColor,
         engine::Renderer::Surface::Metal);

    engine::GameObject& puddle = engine.CreateObject(sandbox::kDripName);
    puddle.transform.SetPosition(drip);
    Look(puddle, engine::Renderer::Shape::Box, kPuddleSize, kPuddleColor, engine::Renderer::Surface::Plain);
    // The sound sits on the puddle itself, so it is heard from where the drops land and moves
    // along with kDripPosition.
    level::HeardFrom(level::Loop(puddle, sandbox::kDripClip, kDripSeconds, kDripVolume), kDripNear, kDripFar);
}

// An image covering the whole reference screen. It starts out active, so a caller that wants it
// hidden must switch it off.
engine::GameObject& Panel(engine::Engine& engine, const char* name, engine::GameObject* parent, const char* sprite,
                          Color color = Color::White()) {
    engine::GameObject& o = engine.CreateObject(name, parent);
    auto& image = o.AddComponent<engine::Image>();
    image.sprite = sprite;
    image.screenPosition = kFullScreenCentre;
    image.size = kFullScreenSize;
    image.color = color;
    return o;
}

}  // namespace

void BuildPlayerSandbox(engine::Engine& engine) {
    engine::GameObject& canvas = OnLayer(engine.CreateObject(Quillbrook::Viewpoint::kCanvasName), layer::kHud);

    // The room.
    const float wallY = kWallHeight / 2;
    // The walls stand outside the floor's edge: their centres are at 15.25, which puts the inner
    // faces at exactly 15.
    const float wallAt = kRoomHalf + kWallThickness / 2;
    // One wall thickness is added at each end, 31 in all, so that neighbouring walls overlap in
    // the corners and leave no gap there.
    const float wallLength = kRoomHalf * 2 + kWallThickness * 2;
    // Centred half its thickness down, which puts the walking surface at y 0, the level the
    // targets' feet and the walls' bases use.
    Block(engine, "Floor", {0, -kFloorThickness / 2, 0}, {kRoomHalf * 2, kFloorThickness, kRoomHalf * 2}, kFloorColor);
    Block(engine, "WallNorth", {0, wallY, wallAt}, {wallLength, kWallHeight, kWallThickness}, kWallColor);
    Block(engine, "WallSouth", {0, wallY, -wallAt}, {wallLength, kWallHeight, kWallThickness}, kWallColor);
    Block(engine, "WallEast", {wallAt, wallY, 0}, {kWallThickness, kWallHeight, wallLength}, kWallColor);
    Block(engine, "WallWest", {-wallAt, wallY, 0}, {kWallThickness, kWallHeight, wallLength}, kWallColor);
    Block(engine, sandbox::kLowCeilingName, sandbox::kLowCeilingCentre, sandbox::kLowCeilingSize, kCeilingColor);

    DrippingPipe(engine);

    Target(engine, sandbox::kTargetName, sandbox::kTargetFeet);
    // The first target has the plain name; these get " (1)" and " (2)" after it, so each can be
    // found by name.
    for (std::size_t i = 0; i < std::size(kOtherTargets); ++i)
        Target(engine, std::string(sandbox::kTargetName) + " (" + std::to_string(i + 1) + ")", kOtherTargets[i]);

    // The level's scare pictures and scream.
    BuildJumpscare(engine, canvas);

    // With the canvas given as the controls' parent, no separate "PlayerControls" object is made
    // and the rig's `controls` refers to the canvas itself. Hiding it would therefore hide the
    // pause panel and the hint as well.
    PlayerRig player = BuildPlayerRig(engine, sandbox::kSpawn, nullptr, &canvas);

    // The player record the fixed levels keep on "GameManager"; as there, the torch button wears the
    // light toggle's looks.
    auto& record = engine.CreateObject(FPSController::kObjectName).AddComponent<FPSController>();
    record.fpsPlayer = player.body;
    // The rig does not hand out its torch button, so it is looked up by name, which works only
    // after the rig is built. If it is not found, the toggle is left unset.
    if (engine::GameObject* torch = engine.FindIncludingInactive(rig::kTorchButtonName))
        record.lightToggle = torch->ref();
    // Order matters: the unlit look is entry 0 and the lit one entry 1.
    record.toggleImages = {kTorchOffSprite, kTorchOnSprite};

    // Escape pauses.
    engine::GameObject& pausePanel = Panel(engine, "PausePanel", &canvas, "pause_panel", kPausePanelColor);
    // Hidden from the start, so the game does not open under a dark screen.
    OnLayer(pausePanel, layer::kPanel).SetActive(false);
    engine::GameObject& pauseObject = engine.CreateObject("PauseMenu");
    auto& menu = pauseObject.AddComponent<Quillbrook::MENU>();
    menu.MenuPanel = pausePanel.ref();
    menu.ani = engine::Ref<engine::Animator>(&pauseObject.AddComponent<engine::Animator>());
    menu.Player = player.controller;

    // A prompt over the far end of the room.
    engine::GameObject& prompt = engine.CreateObject("DoorPrompt");
    prompt.transform.SetPosition(kPromptPosition);
    auto& viewpoint = prompt.AddComponent<Quillbrook::Viewpoint>();
    // Taken from the rig's camera object, so the prompt is tied to the view the player really
    // looks through.
    viewpoint.cam = engine::Ref<engine::Camera>(player.camera->GetComponent<engine::Camera>());
    viewpoint.PlayerController = player.body;
    // The function captures nothing and uses only constants, so it stays valid after this builder
    // returns, whenever a marker is made from it.
    viewpoint.ImagePrefab = engine::Prefab{"PromptMarker", [](engine::GameObject& o) {
                                               auto& image = o.AddComponent<engine::Image>();
                                               image.sprite = kPromptSprite;
                                               image.size = kPromptSize;
                                               // Marker and label both begin fully transparent;
                                               // each has its own alpha, so both must be raised for
                                               // the whole prompt to be seen.
                                               image.color.a = 0;
                                               auto& text =
                                                   o.engine().CreateObject("Label", &o).AddComponent<engine::Text>();
                                               text.color.a = 0;
                                               // An offset from the marker, not a place on the
                                               // screen. The marker reaches 45 below its centre, so
                                               // the text's centre lies 30 under its edge.
                                               text.screenPosition = kPromptTextOffset;
                                           }};

    // What to try, typed out at the top of the screen.
    engine::GameObject& hint = engine.CreateObject("Hint", &canvas);
    auto& hintText = hint.AddComponent<engine::Text>();
    hintText.screenPosition = kHintPosition;
    hintText.boxSize = kHintBox;
    hintText.minFontSize = kReadableFontSize;
    // Left alignment keeps the start of the line still while it grows; centred text would slide
    // with each new character.
    hintText.alignment = engine::Text::Alignment::Left;
    auto& writer = hint.AddComponent<Quillbrook::TextWriter>();
    // The writer gets the text component just set up on the same object, so position, box and
    // alignment are settled before typing begins.
    writer.AddWriter(kHintText, engine::Ref<engine::Text>(&hintText), kHintSecondsPerCharacter);

    // A curtain that must not come to rest.
    engine::GameObject& curtain = engine.CreateObject("Curtain");
    // Placed before the cloth is added, so that a component reading its position on creation would
    // not find the origin.
    curtain.transform.SetPosition(kCurtainPosition);
    curtain.AddComponent<engine::Cloth>();
    curtain.AddComponent<PreventFromStopMoving>();
    auto& curtainLook = curtain.AddComponent<engine::Renderer>();
    curtainLook.shape = engine::Renderer::Shape::Plane;
    curtainLook.size = kCurtainSize;
    curtainLook.color = kCurtainColor;
}

// Passes the builder on under the scene's name without calling it, so registering creates none of
// the room's objects.
void RegisterPlayerSandbox(engine::Engine& engine) { engine.RegisterScene(sandbox::kSceneName, BuildPlayerSandbox); }

}  // namespace scenes
