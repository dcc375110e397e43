#include "scenes/LevelBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Layers.h"
#include "engine/Lighting.h"
#include "engine/Renderer.h"
#include "level/AdditionalFunctionality.h"
#include "level/Battery.h"
#include "level/GroupCleared.h"
#include "level/Level1Girl.h"
#include "level/LevelEvent.h"
#include "level/TriggerRelay.h"
#include "level/creepysound.h"
#include "level/ghostCollider.h"
#include "level/levelobjs.h"
#include "platform/EnemyAgent.h"
#include "platform/NavGrid.h"
#include "platform/Tween.h"
#include "scenes/LevelTexts.h"
#include "scenes/ScreenParts.h"

namespace scenes::level {

namespace {

using engine::Color;
using engine::Vec3;

// The green column of light that marks the checkpoint to walk to: taller than its volume, so it
// shows over hedges and walls, with a green lamp at its foot that pools on the ground around it.
constexpr const char* kMarkerMesh = "marker_column";
constexpr Color kMarkerColor{0.2f, 1, 0.35f, 1};
constexpr Color kFinalMarkerColor{0.45f, 1, 0.55f, 1};
constexpr float kMarkerGlow = 0.5f;
constexpr float kFinalMarkerGlow = 0.65f;
constexpr float kMarkerHeight = 7;
// The column stands this far over the ground, so the ring of its foot is never lost in the ground.
constexpr float kMarkerLift = 0.03f;
constexpr Color kMarkerLampColor{0.25f, 1, 0.4f, 1};
constexpr float kMarkerLampHeight = 0.9f;
constexpr float kMarkerLampRange = 4.5f;
constexpr float kMarkerLampIntensity = 0.45f;

constexpr Color kMonsterColor{0.08f, 0.07f, 0.08f, 1};
constexpr float kMonsterRim = 0.08f;
constexpr float kCorpseSeconds = 4;

constexpr Color kGirlColor{0.85f, 0.86f, 0.92f, 0.75f};
constexpr Vec3 kGirlSize{0.5f, 1.3f, 0.5f};
constexpr Color kGhostColor{0.75f, 0.8f, 0.9f, 0.55f};
constexpr Vec3 kGhostSize{0.8f, 2.1f, 0.8f};
// Figures are found a little before the player bumps into them.
constexpr Vec3 kFigureVolume{3, 3, 3};

constexpr Color kBatteryColor{0.2f, 0.6f, 0.95f, 1};
constexpr Vec3 kBatterySize{0.15f, 0.3f, 0.15f};
constexpr float kBatteryVolume = 1.2f;
constexpr float kCreepyVolume = 0.8f;
constexpr float kCreepyClipSeconds = 12;
// A creepy sound comes from its volume, the player in it; walking on, he leaves it behind.
constexpr float kCreepyNear = 3;
constexpr float kCreepyFar = 40;
constexpr float kAmbientVolume = 0.5f;
constexpr float kAmbientClipSeconds = 40;

constexpr Vec3 kCarSize{1.9f, 1.5f, 4.4f};
constexpr Color kCarColor{0.35f, 0.08f, 0.07f, 1};
constexpr Vec3 kCarCameraOffset{0, 3.2f, -8};
constexpr float kCarCameraPitch = 12;
constexpr float kCutsceneFov = 55;
constexpr Vec3 kCarGhostOffset{0, 1.6f, 1.2f};
// In the back seat, seen through the rear window.
constexpr Vec3 kCarGirlOffset{-0.4f, 0.17f, -0.6f};
constexpr const char* kEngineClip = "car_engine_loop";
constexpr Color kHeadlightColor{1, 0.95f, 0.8f, 1};
constexpr float kHeadlightDip = 6;
// Bright enough to pool on the road ahead from a lamp this low, at a grazing angle.
constexpr float kHeadlightIntensity = 16;
constexpr float kEngineClipSeconds = 4;
// The engine as heard from the camera that rides behind the car, and fading as it drives off.
constexpr float kEngineNear = 6;
constexpr float kEngineFar = 80;

}  // namespace

engine::Renderer& Dress(engine::GameObject& o, engine::Renderer::Shape shape, Vec3 size, const Look& look) {
    auto& r = o.AddComponent<engine::Renderer>();
    r.shape = shape;
    r.size = size;
    r.color = look.color;
    r.surface = look.surface;
    r.emission = look.emission;
    return r;
}

engine::Renderer& Plain(engine::GameObject& o, engine::Renderer::Shape shape, Vec3 size, Color color, float glow) {
    return Dress(o, shape, size, {engine::Renderer::Surface::Plain, color, glow});
}

engine::Renderer& Creature(engine::GameObject& o, const std::string& mesh, Vec3 size, Color color, float glow) {
    engine::Renderer& r = Plain(o, engine::Renderer::Shape::Mesh, size, color, glow);
    r.mesh = mesh;
    return r;
}

void MarkCheckpoint(engine::Engine& engine, engine::GameObject& checkpoint, Vec3 size, bool final) {
    const Vec3 feet = checkpoint.transform.position() - Vec3{0, size.y / 2, 0};
    engine::GameObject& column = engine.CreateObject(kMarkerName, &checkpoint);
    const float height = std::max(kMarkerHeight, size.y);
    column.transform.SetPosition(feet + Vec3{0, kMarkerLift + height / 2, 0});
    auto& look = Plain(column, engine::Renderer::Shape::Mesh, {size.x, height, size.z},
                       final ? kFinalMarkerColor : kMarkerColor, final ? kFinalMarkerGlow : kMarkerGlow);
    look.mesh = kMarkerMesh;
    look.glow = true;
    engine::GameObject& lamp = engine.CreateObject(kMarkerLampName, &checkpoint);
    lamp.transform.SetPosition(feet + Vec3{0, kMarkerLampHeight, 0});
    auto& light = lamp.AddComponent<engine::Light>();
    light.color = kMarkerLampColor;
    light.range = kMarkerLampRange;
    light.intensity = kMarkerLampIntensity;
}

// A trigger box standing on the ground at `feet`, out of the way of rays.
engine::GameObject& Volume(engine::Engine& engine, std::string name, Vec3 feet, Vec3 size, engine::GameObject& parent) {
    engine::GameObject& o = engine.CreateObject(std::move(name), &parent);
    o.layer = engine::layers::kIgnoreRaycast;
    o.transform.SetPosition(feet + Vec3{0, size.y / 2, 0});
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o;
}

engine::AudioSource& Loop(engine::GameObject& o, const std::string& clip, float seconds, float volume) {
    auto& s = o.AddComponent<engine::AudioSource>();
    s.clip = engine::MakeClip(clip, seconds);
    s.loop = true;
    s.playOnAwake = true;
    s.volume = volume;
    return s;
}

engine::AudioSource& HeardFrom(engine::AudioSource& source, float minDistance, float maxDistance) {
    source.spatial = true;
    source.minDistance = minDistance;
    source.maxDistance = maxDistance;
    return source;
}

void BuildAir(engine::Engine& engine, const LevelData& d, engine::GameObject& root) {
    engine::GameObject& air = engine.CreateObject("Air", &root);
    auto& atmosphere = air.AddComponent<engine::Atmosphere>();
    atmosphere.ambient = d.air.ambient;
    atmosphere.fogColor = d.air.fogColor;
    atmosphere.fogDensity = d.air.fogDensity;
    engine::GameObject& moon = engine.CreateObject("Moon", &air);
    moon.transform.SetRotation(engine::Quat::LookRotation(d.air.moonDirection));
    auto& moonLight = moon.AddComponent<engine::Light>();
    moonLight.kind = engine::Light::Kind::Directional;
    moonLight.color = d.air.moonColor;
    for (std::size_t i = 0; i < d.lamps.size(); ++i) {
        const Lamp& l = d.lamps[i];
        engine::GameObject& lamp = engine.CreateObject(l.name.empty() ? "Lamp" + std::to_string(i + 1) : l.name, &air);
        lamp.transform.SetPosition(l.position);
        auto& light = lamp.AddComponent<engine::Light>();
        light.color = l.color;
        light.range = l.range;
        light.intensity = l.intensity;
        light.flicker = l.flicker;
    }
    if (!d.ambientSound.empty()) Loop(air, d.ambientSound, kAmbientClipSeconds, kAmbientVolume);
}

namespace {

engine::GameObject& BuildEnemy(engine::Engine& engine, const Enemy& e, engine::GameObject& group) {
    engine::GameObject& o = engine.CreateObject(e.name, &group);
    // The gun damages what its ray reports as the body: the root, which carries the agent.
    o.tag = "ghost";
    o.transform.SetPosition(e.position + Vec3{0, e.height / 2, 0});
    o.transform.SetEulerAngles({0, e.yaw, 0});
    o.AddComponent<engine::Rigidbody>();
    auto& controller = o.AddComponent<engine::CharacterController>();
    controller.height = e.height;
    controller.radius = e.radius;
    auto& agent = o.AddComponent<platform::EnemyAgent>();
    agent.health = e.health;
    agent.attackDamage = e.damage;
    agent.destroyDelay = kCorpseSeconds;
    if (e.walkSpeed) agent.walkSpeed = *e.walkSpeed;
    if (e.runSpeed) agent.runSpeed = *e.runSpeed;
    if (e.sightRange) agent.sightRange = *e.sightRange;
    if (e.hearingRange) agent.hearingRange = *e.hearingRange;
    if (e.attackRange) agent.attackRange = *e.attackRange;
    if (e.attackCooldown) agent.attackCooldown = *e.attackCooldown;
    Creature(o, kFigurePrefix + e.kind, {e.radius * 2, e.height, e.radius * 2}, kMonsterColor, kMonsterRim);
    return o;
}

// A figure's group: the figure (named by its kind, as the figure script expects) with its
// trigger, and its trace as the group's second child.
void BuildFigure(engine::Engine& engine, const Figure& f, engine::GameObject& parent) {
    engine::GameObject& group = engine.CreateObject(f.name, &parent);
    const bool girl = f.kind == "girl";
    const Vec3 size = girl ? kGirlSize : kGhostSize;
    engine::GameObject& figure = engine.CreateObject(f.kind, &group);
    figure.layer = engine::layers::kIgnoreRaycast;
    figure.transform.SetPosition(f.position + Vec3{0, size.y / 2, 0});
    figure.transform.SetEulerAngles({0, f.yaw, 0});
    auto& volume = figure.AddComponent<engine::BoxCollider>();
    volume.size = kFigureVolume;
    volume.isTrigger = true;
    figure.AddComponent<levelobjs>();
    Creature(figure, girl ? kGirlFigure : kGhostFigure, size, girl ? kGirlColor : kGhostColor, 0.15f);
    figure.SetActive(f.shown);

    engine::GameObject& trace = engine.CreateObject(kTraceName, &group);
    trace.transform.SetPosition(f.tracePosition + Vec3{0, f.traceSize.y / 2, 0});
    Dress(trace, engine::Renderer::Shape::Box, f.traceSize, f.traceLook);
    // What the girl leaves comes when she goes; the ghost's trace is there until it fades.
    trace.SetActive(!girl);
}

// What a moment of the level brings, on `o`, wired to the scene's message and chime.
LevelEvent& Moment(engine::GameObject& o, const Happening& h, const SceneLinks& links) {
    auto& event = o.AddComponent<LevelEvent>();
    event.newMessage = h.message;
    event.message = links.message;
    event.chime = links.chime;
    return event;
}

void BuildGirlRun(engine::Engine& engine, const GirlRun& run, const LevelData& d, engine::GameObject& figures,
                  engine::GameObject& root) {
    engine::GameObject& runner = engine.CreateObject(kGirlRunnerName, &root);
    runner.layer = engine::layers::kIgnoreRaycast;
    runner.transform.SetPosition(run.from + Vec3{0, kGirlSize.y / 2, 0});
    const Vec3 way = run.to - run.from;
    runner.transform.SetRotation(engine::Quat::LookRotation({way.x, 0, way.z}));
    // A moving body, so her touch with "GirlStart" is a contact.
    runner.AddComponent<engine::Rigidbody>();
    auto& volume = runner.AddComponent<engine::SphereCollider>();
    volume.radius = kGirlSize.x / 2;
    volume.isTrigger = true;
    Creature(runner, kGirlFigure, kGirlSize, kGirlColor, 0.15f);
    auto& running = runner.AddComponent<platform::TweenAnimation>();
    running.id = "Run";
    running.kind = platform::TweenAnimation::Kind::Move;
    running.to = run.to + Vec3{0, kGirlSize.y / 2, 0};
    running.duration = run.seconds;
    running.ease = platform::Ease::InSine;
    running.autoPlay = true;
    auto& girl = runner.AddComponent<Level1Girl>();
    // The file was checked: the figure is there.
    for (const Figure& f : d.figures)
        if (f.name == run.shows) girl.girl = figures.FindChild(f.name)->FindChild(f.kind)->ref();
    Volume(engine, Level1Girl::kStartName, run.startPosition, run.startSize, root);
}

}  // namespace

void BuildBlocks(engine::Engine& engine, const std::vector<Block>& blocks, engine::GameObject& parent) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        engine::GameObject& o = engine.CreateObject(b.name.empty() ? "Block" + std::to_string(i + 1) : b.name, &parent);
        o.tag = "Environment";
        o.transform.SetPosition(b.center);
        o.transform.SetEulerAngles(b.rotation);
        // A dressed block is drawn as its mesh, fitted to the block; what it collides as stays its shape.
        Dress(o, b.dress.empty() ? b.shape : engine::Renderer::Shape::Mesh, b.size, b.look).mesh = b.dress;
        if (!b.solid) continue;
        switch (b.shape) {
            case engine::Renderer::Shape::Sphere:
                o.AddComponent<engine::SphereCollider>().radius = std::max({b.size.x, b.size.y, b.size.z}) / 2;
                break;
            case engine::Renderer::Shape::Capsule: {
                auto& c = o.AddComponent<engine::CapsuleCollider>();
                c.radius = std::max(b.size.x, b.size.z) / 2;
                c.height = b.size.y;
                break;
            }
            default: o.AddComponent<engine::BoxCollider>().size = b.size; break;
        }
    }
}

engine::GameObject& BuildLevel(engine::Engine& engine, const LevelData& d, int index, const SceneLinks& links,
                               engine::GameObject* parent) {
    engine::GameObject& root = engine.CreateObject(kLevelRootPrefix + std::to_string(index + 1), parent);
    // The walkable grid of the level's static geometry, for the enemies and the bot.
    root.AddComponent<platform::NavSurface>();
    BuildAir(engine, d, root);
    BuildBlocks(engine, d.geometry, engine.CreateObject("Geometry", &root));

    // Enemy groups first: checkpoints point at them.
    engine::GameObject& enemies = engine.CreateObject("Enemies", &root);
    for (const EnemyGroup& g : d.enemyGroups) {
        engine::GameObject& group = engine.CreateObject(g.name, &enemies);
        for (const Enemy& e : g.enemies) BuildEnemy(engine, e, group);
        if (g.cleared) {
            auto& watch = group.AddComponent<GroupCleared>();
            watch.then = engine::Ref<LevelEvent>(&Moment(group, *g.cleared, links));
        }
        group.SetActive(false);
    }

    engine::GameObject& figures = engine.CreateObject("Figures", &root);
    for (const Figure& f : d.figures) BuildFigure(engine, f, figures);
    if (d.girl) BuildGirlRun(engine, *d.girl, d, figures, root);

    for (std::size_t i = 0; i < d.creepySounds.size(); ++i) {
        const CreepySound& c = d.creepySounds[i];
        engine::GameObject& volume = Volume(engine, c.name, c.position, c.size, root);
        engine::AudioSource& sound =
            HeardFrom(Loop(volume, c.clip, kCreepyClipSeconds, kCreepyVolume), kCreepyNear, kCreepyFar);
        sound.SetEnabled(false);
        volume.AddComponent<creepysound>();
    }
    for (std::size_t i = 0; i < d.batteries.size(); ++i) {
        const Battery& b = d.batteries[i];
        engine::GameObject& pickup = Volume(engine, b.name.empty() ? "Battery" + std::to_string(i + 1) : b.name,
                                            b.position, {kBatteryVolume, kBatteryVolume, kBatteryVolume}, root);
        pickup.AddComponent<::Battery>();
        engine::GameObject& look = engine.CreateObject("BatteryLook", &pickup);
        look.transform.SetPosition(b.position + Vec3{0, kBatterySize.y / 2, 0});
        Plain(look, engine::Renderer::Shape::Box, kBatterySize, kBatteryColor, 0.4f);
    }

    // The hints wait on the scene's hint card.
    engine::GameObject* card = links.hintCard.Get();
    if (card)
        for (const Hint& h : d.hints) BuildHint(engine, h, *card);

    // Checkpoints: objects first, so each can point at the next one.
    engine::GameObject& checkpoints = engine.CreateObject("Checkpoints", &root);
    std::vector<engine::GameObject*> made;
    for (const Checkpoint& c : d.checkpoints) {
        engine::GameObject& cp = Volume(engine, c.name, c.position, c.size, checkpoints);
        cp.tag = c.final ? "FinalCheckpoint" : "Checkpoint";
        MarkCheckpoint(engine, cp, c.size, c.final);
        made.push_back(&cp);
    }
    for (std::size_t i = 0; i < d.checkpoints.size(); ++i) {
        const Checkpoint& c = d.checkpoints[i];
        if (c.final) {
            // The player's Interacter completes the level on entry; the closing message is the
            // checkpoint's own, shown over the 2 s before the fade.
            if (!c.message) continue;
            engine::Ref<LevelEvent> closing(&Moment(*made[i], Happening{c.message}, links));
            made[i]->AddComponent<TriggerRelay>().AddListener([closing](const engine::Contact&) {
                if (LevelEvent* e = closing.Get()) e->Happen();
            });
            continue;
        }
        auto& extras = made[i]->AddComponent<AdditionalFunctionality>();
        for (std::size_t j = 0; j < d.checkpoints.size(); ++j)
            if (d.checkpoints[j].name == c.next) extras.nextCheckPoint = made[j]->ref();
        if (!c.enemies.empty()) extras.enemy = enemies.FindChild(c.enemies)->ref();
        if (!c.hint.empty() && card) extras.hint = card->FindChild(kHintPrefix + c.hint)->ref();
        extras.newMessage = c.message;
        extras.message = links.message;
    }
    // The first is up from the start; the others come one by one.
    for (std::size_t i = 1; i < made.size(); ++i) made[i]->SetActive(false);
    root.SetActive(false);
    return root;
}

engine::GameObject& BuildCutscene(engine::Engine& engine, const Cutscene& data) {
    engine::GameObject& cutscene = engine.CreateObject(kCutsceneName);
    BuildBlocks(engine, data.geometry, engine.CreateObject("Scenery", &cutscene));

    engine::GameObject& car = engine.CreateObject(kCarName, &cutscene);
    car.transform.SetPosition(data.carStart + Vec3{0, kCarSize.y / 2, 0});
    car.transform.SetEulerAngles({0, data.carYaw, 0});
    car.AddComponent<engine::Rigidbody>();
    car.AddComponent<engine::BoxCollider>().size = kCarSize;
    Creature(car, kCarFigure, kCarSize, kCarColor, 0.05f);
    HeardFrom(Loop(car, kEngineClip, kEngineClipSeconds, 0.7f), kEngineNear, kEngineFar);
    // Headlights: the only light on the road, and what the camera behind the car looks along.
    engine::GameObject& headlights = engine.CreateObject("Headlights", &car);
    headlights.transform.localPosition = {0, 0, kCarSize.z / 2 + 0.1f};
    headlights.transform.SetLocalEulerAngles({kHeadlightDip, 0, 0});
    auto& beam = headlights.AddComponent<engine::Light>();
    beam.kind = engine::Light::Kind::Spot;
    beam.color = kHeadlightColor;
    beam.intensity = kHeadlightIntensity;
    beam.range = 35;
    beam.innerSpotAngle = 25;
    beam.spotAngle = 45;
    // The legs one after the other: each waits for the ones before it.
    float at = 0;
    Vec3 from = data.carStart;
    for (const CarLeg& leg : data.path) {
        auto& drive = car.AddComponent<platform::TweenAnimation>();
        drive.id = "Drive";
        drive.kind = platform::TweenAnimation::Kind::Move;
        drive.to = leg.to + Vec3{0, kCarSize.y / 2, 0};
        drive.delay = at;
        drive.duration = leg.seconds;
        drive.ease = platform::Ease::InOutSine;
        drive.autoPlay = true;
        const Vec3 way = leg.to - from;
        if (way.x != 0 || way.z != 0) {
            auto& turn = car.AddComponent<platform::TweenAnimation>();
            turn.id = "Drive";
            turn.kind = platform::TweenAnimation::Kind::Rotate;
            turn.to = engine::Quat::LookRotation({way.x, 0, way.z}).EulerAngles();
            turn.delay = at;
            turn.duration = std::min(leg.seconds, 1.5f);
            turn.autoPlay = true;
        }
        at += leg.seconds;
        from = leg.to;
    }
    BuildCarRiders(engine, car, kCutsceneCameraName);
    BuildCarMarkers(engine, data, cutscene);
    cutscene.SetActive(false);
    return cutscene;
}

void BuildCarRiders(engine::Engine& engine, engine::GameObject& car, const std::string& cameraName) {
    engine::GameObject& ghost = engine.CreateObject("Ghost", &car);
    ghost.transform.localPosition = kCarGhostOffset;
    // Over the bonnet, facing whoever is in the car.
    ghost.transform.SetLocalEulerAngles({0, 180, 0});
    Creature(ghost, kGhostFigure, kGhostSize * 0.8f, kGhostColor, 0.3f);
    ghost.SetActive(false);
    engine::GameObject& girl = engine.CreateObject("girl", &car);
    girl.transform.localPosition = kCarGirlOffset;
    Creature(girl, kGirlFigure, kGirlSize * 0.7f, kGirlColor, 0.15f);
    engine::GameObject& camera = engine.CreateObject(cameraName, &car);
    // The camera the opening is seen through, until the player's takes over.
    camera.tag = "MainCamera";
    camera.transform.localPosition = kCarCameraOffset;
    camera.transform.SetLocalEulerAngles({kCarCameraPitch, 0, 0});
    camera.AddComponent<engine::Camera>().fieldOfView = kCutsceneFov;
}

void BuildCarMarkers(engine::Engine& engine, const Cutscene& data, engine::GameObject& parent) {
    for (const Marker& m : data.markers)
        Volume(engine, m.kind, m.position, m.size, parent).AddComponent<ghostCollider>();
}

}  // namespace scenes::level
