/*
 * Builds the object trees of the fixed levels and of the car cutscene from level data.
 * BuildFixedLevel makes a root, hangs the geometry, spawn point, checkpoints, monsters, girl
 * ghost, scares and ending under it, and hands back the parts the scene needs. BuildFixedCutscene
 * does the same for the drive, tying the car's path to one animation clip. Both hide their root as
 * the last step, so the caller decides when it appears. Behaviour is wired here through listeners
 * that hold engine references and check them when called.
 */
#include "scenes/FixedLevelBuilder.h"

#include <string>

#include "enemies/Enemy2Movement.h"
#include "enemies/EnemyMovement.h"
#include "enemies/EnemyTrigger.h"
#include "engine/Animation.h"
#include "engine/Collider.h"
#include "engine/Layers.h"
#include "engine/Lighting.h"
#include "level/Checkpoints.h"
#include "level/CutSceneManager.h"
#include "level/GameManager.h"
#include "level/TriggerRelay.h"
#include "platform/FigureClips.h"
#include "platform/Minimap.h"
#include "platform/NavGrid.h"
#include "player/GunTarget.h"
#include "scenes/ClipMotion.h"
#include "scenes/LevelBuilder.h"
#include "scenes/MainGame.h"
#include "scenes/PlayerRig.h"

namespace scenes::level {

namespace {

using engine::Color;
using engine::Vec3;
namespace fl = scenes::fixedlevels;

constexpr Vec3 kMonsterBox{0.9f, 2.2f, 0.9f};
constexpr Color kMonsterColor{0.06f, 0.05f, 0.06f, 1};
constexpr float kMonsterRim = 0.1f;
constexpr float kRunClipSeconds = 0.8f;
// A monster on the map: a red dot, once it hunts.
constexpr const char* kMonsterIcon = "minimap_enemy";
constexpr Color kMonsterIconColor{0.95f, 0.12f, 0.08f, 1};
constexpr engine::Vec2 kMonsterIconSize{16, 16};

constexpr Vec3 kGirlSize{0.5f, 1.3f, 0.5f};
constexpr Color kGirlColor{0.86f, 0.87f, 0.93f, 0.7f};
constexpr const char* kScreamClip = "girl_scream";
constexpr float kScreamSeconds = 1.5f;
constexpr float kGirlRunClipSeconds = 0.6f;
constexpr Vec3 kTargetSize{0.6f, 1.3f, 0.6f};

constexpr Vec3 kFlyerSize{0.7f, 1.9f, 0.7f};
constexpr Color kFlyerColor{0.75f, 0.8f, 0.9f, 0.5f};
// Height of the figure's centre above the scare's position, not of its feet.
constexpr float kFlyerHeight = 1.6f;

constexpr Vec3 kWifeSize{0.5f, 1.7f, 0.5f};
constexpr Color kWifeColor{0.7f, 0.62f, 0.55f, 1};
constexpr Color kReunionLight{1, 0.82f, 0.6f, 1};
constexpr float kReunionRange = 7;
constexpr float kReunionIntensity = 1.4f;

constexpr Vec3 kCarSize{1.9f, 1.5f, 4.4f};
constexpr Color kCarColor{0.2f, 0.22f, 0.25f, 1};
constexpr const char* kEngineClip = "car_engine_loop";
constexpr float kEngineClipSeconds = 4;
constexpr float kEngineVolume = 0.7f;
constexpr float kEngineNear = 6;
constexpr float kEngineFar = 80;
// The girl screams where she stands, as she runs off.
constexpr float kScreamNear = 3;
constexpr float kScreamFar = 50;

Vec3 Standing(Vec3 feet, float height) { return feet + Vec3{0, height / 2, 0}; }

// Shared by the girl ghost and the reunion's two figures. It gives looks and place only;
// colliders, tags and scripts are up to the caller.
engine::GameObject& Figure(engine::Engine& engine, const char* name, const char* figure, Vec3 feet, Vec3 size,
                           Color color, engine::GameObject& parent) {
    engine::GameObject& o = engine.CreateObject(name, &parent);
    o.transform.SetPosition(Standing(feet, size.y));
    Creature(o, figure, size, color, 0.15f);
    return o;
}

void BuildCheckpoints(engine::Engine& engine, const FixedLevelData& d, const FixedLinks& links,
                      engine::GameObject& root) {
    engine::GameObject& container = engine.CreateObject(fl::kCheckpointsName, &root);
    // The data's order is kept in the container, and the chain depends on it.
    for (std::size_t i = 0; i < d.checkpoints.size(); ++i) {
        const FixedCheckpoint& c = d.checkpoints[i];
        // The last entry is the final one whatever its name, so a checkpoint appended to the data
        // takes over that role. With a single checkpoint, the first is also the final.
        const bool final = i + 1 == d.checkpoints.size();
        engine::GameObject& cp = Volume(engine, c.name, c.position, c.size, container);
        cp.tag = final ? Checkpoints::kFinalTag : "Checkpoint";
        MarkCheckpoint(engine, cp, c.size, final);
        cp.AddComponent<Checkpoints>();
        cp.AddComponent<platform::MinimapItem>();
        if (c.startsAttackTimer) {
            // A copy for the listener to own: `links` is a reference to the caller's struct, which
            // need not exist any more when the contact comes.
            engine::Ref<GameManager> manager = links.manager;
            cp.AddComponent<TriggerRelay>().AddListener([manager](const engine::Contact&) {
                if (GameManager* gm = manager.Get()) gm->TimerForAttacking();
            });
        }
        // CollisionDetection brings them up one by one.
        cp.SetActive(false);
    }
}

engine::GameObject& BuildMonsters(engine::Engine& engine, const FixedLevelData& d, engine::GameObject& root) {
    engine::GameObject& group = engine.CreateObject(fl::kMonstersName, &root);
    for (const Monster& m : d.monsters) {
        engine::GameObject& o = engine.CreateObject(m.name, &group);
        // "ghost": the gun's blood and the player's sense know it by this.
        o.tag = "ghost";
        // The box is the same size for each kind of monster, so one height serves for standing
        // them all on the floor.
        o.transform.SetPosition(Standing(m.position, kMonsterBox.y));
        o.transform.SetEulerAngles({0, m.yaw, 0});
        // It moves: its box is a body's, not a wall of the level's grid.
        o.AddComponent<engine::Rigidbody>();
        o.AddComponent<engine::BoxCollider>().size = kMonsterBox;
        auto& clips = o.AddComponent<engine::Animation>();
        clips.AddClip(Enemy2Movement::kRunClip, kRunClipSeconds, true);
        // Attack, hit and death lengths come from the monster's own data, so timing can differ
        // between monsters; the run clip's length is shared.
        clips.AddClip(Enemy2Movement::kAttackClip, m.attackSeconds);
        clips.AddClip(Enemy2Movement::kHitClip, m.hitSeconds);
        clips.AddClip(Enemy2Movement::kDeathClip, m.deathSeconds);
        auto& monster = o.AddComponent<Enemy2Movement>();
        monster.healthEnemy = m.health;
        // Both the hit listener and the map's test below capture this reference, not the raw
        // address, so they can find out that the monster is gone.
        engine::Ref<Enemy2Movement> target(&monster);
        o.AddComponent<GunTarget>().AddListener([target] {
            if (Enemy2Movement* e = target.Get()) e->HealthChecker();
        });
        // Dormant in the dark it is not on the map; awake it is, until it falls.
        auto& onMap = o.AddComponent<platform::MinimapItem>();
        onMap.icon = kMonsterIcon;
        onMap.color = kMonsterIconColor;
        onMap.size = kMonsterIconSize;
        // A test asked again while the game runs, not a fixed state: `autoAttack` brings the dot
        // up and the loss of `isAlive` takes it away, with no call from the monster.
        onMap.shownWhile = [target] {
            const Enemy2Movement* e = target.Get();
            return e != nullptr && e->autoAttack && e->isAlive;
        };
        Creature(o, kFigurePrefix + m.kind, kMonsterBox, kMonsterColor, kMonsterRim);
        // The front end poses the figure by the clip that plays.
        o.AddComponent<platform::FigureClips>().clips = {{Enemy2Movement::kRunClip, platform::AgentState::Run},
                                                         {Enemy2Movement::kAttackClip, platform::AgentState::Attack},
                                                         {Enemy2Movement::kHitClip, platform::AgentState::Hit},
                                                         {Enemy2Movement::kDeathClip, platform::AgentState::Dead}};
    }
    return group;
}

// Makes two objects that belong together: the girl and the unseen box she is bound to through
// `cube`. The box comes first so that its reference exists when her EnemyMovement is added.
void BuildGirlGhost(engine::Engine& engine, const GirlGhost& g, engine::GameObject& root) {
    engine::GameObject& target = engine.CreateObject(EnemyMovement::kTargetName, &root);
    target.layer = engine::layers::kIgnoreRaycast;
    target.transform.SetPosition(Standing(g.target, kTargetSize.y));
    // Gets a collider but no figure, so there is something to touch and nothing to see.
    target.AddComponent<engine::BoxCollider>().size = kTargetSize;

    engine::GameObject& girl = Figure(engine, fl::kGirlGhostName, kGirlFigure, g.position, kGirlSize, kGirlColor, root);
    girl.tag = EnemyMovement::kTag;
    girl.layer = engine::layers::kIgnoreRaycast;
    girl.transform.SetEulerAngles({0, g.yaw, 0});
    girl.AddComponent<engine::Rigidbody>();
    // She carries two colliders with different jobs: this wide one is a trigger and notices
    // without blocking, while the slim capsule below is her solid body.
    auto& detection = girl.AddComponent<engine::SphereCollider>();
    detection.radius = g.detection;
    detection.isTrigger = true;
    // What touches "CubeOBJ": a solid contact, not a trigger.
    auto& body = girl.AddComponent<engine::CapsuleCollider>();
    // Taken from her figure's size: 0.5 wide gives a radius of 0.25.
    body.radius = kGirlSize.x / 2;
    body.height = kGirlSize.y;
    // The clip is only set here, not played.
    HeardFrom(girl.AddComponent<engine::AudioSource>(), kScreamNear, kScreamFar).clip =
        engine::MakeClip(kScreamClip, kScreamSeconds);
    girl.AddComponent<engine::Animation>().AddClip(EnemyMovement::kRunClip, kGirlRunClipSeconds, true);
    girl.AddComponent<platform::FigureClips>().clips = {{EnemyMovement::kRunClip, platform::AgentState::Run}};
    girl.AddComponent<EnemyMovement>().cube = target.ref();
}

void BuildFlyingScares(engine::Engine& engine, const FixedLevelData& d, engine::GameObject& root) {
    for (const FlyingScare& s : d.flyingScares) {
        engine::GameObject& volume = Volume(engine, s.name, s.position, s.size, root);
        // Turned before the figure is added; the figure's offset is straight up, so the yaw does
        // not shift it.
        volume.transform.SetEulerAngles({0, s.yaw, 0});
        // The figure first: the scare shows its first child.
        engine::GameObject& figure = engine.CreateObject("Figure", &volume);
        // With the centre at 1.6 and a height of 1.9, the figure spans about 0.65 to 2.55 above
        // the scare's position, so it hangs clear of the floor.
        figure.transform.SetPosition(s.position + Vec3{0, kFlyerHeight, 0});
        Creature(figure, kFlyerFigure, kFlyerSize, kFlyerColor, 0.3f);
        // Hides the figure alone. The volume around it stays active, since it has to notice the
        // player.
        figure.SetActive(false);
        volume.AddComponent<EnemyTrigger>();
    }
}

// Level 1's back room: the wife with the ghost girl beside her; the reunion is the room lighting
// up as the girl goes.
engine::GameObject& BuildEnding(engine::Engine& engine, const FixedLevelData& d, engine::GameObject& root) {
    engine::GameObject& ending = engine.CreateObject(fl::kEndingName, &root);
    // A level without a reunion still gets an empty "Ending", so the pointer handed to the scene
    // is not null.
    if (!d.reunion) return ending;
    // The figures hang beside "Ending", not in it: switching the ending on or off affects the
    // light and leaves the wife and the girl as they are.
    engine::GameObject& objects = engine.CreateObject("LevelObjs", &root);
    engine::GameObject& wife = Figure(engine, "Marry", kWomanFigure, d.reunion->wife, kWifeSize, kWifeColor, objects);
    // A child of the wife, so hiding or moving the wife takes the girl along.
    Figure(engine, "lastgirl", kGirlFigure, d.reunion->girl, kGirlSize, kGirlColor, wife);
    engine::GameObject& light = engine.CreateObject("ReunionLight", &ending);
    // The lamp sits 2.2 above the wife's feet, half a unit over the top of her 1.7 figure.
    light.transform.SetPosition(d.reunion->wife + Vec3{0, 2.2f, 0});
    auto& lamp = light.AddComponent<engine::Light>();
    lamp.color = kReunionLight;
    lamp.range = kReunionRange;
    lamp.intensity = kReunionIntensity;
    return ending;
}

}  // namespace

FixedLevelObjects BuildFixedLevel(engine::Engine& engine, const FixedLevelData& d, int level, const FixedLinks& links,
                                  engine::GameObject& levels) {
    // Holds plain pointers to objects made by the engine. It owns none of them, and unlike engine
    // references the pointers do not show when an object has been destroyed.
    FixedLevelObjects out;
    engine::GameObject& root = engine.CreateObject(fl::kLevelPrefix + std::to_string(level), &levels);
    out.root = &root;
    root.AddComponent<platform::NavSurface>();
    BuildAir(engine, d.place, root);
    engine::GameObject& geometry = engine.CreateObject(fl::kGeometryName, &root);
    BuildBlocks(engine, d.place.geometry, geometry);
    out.geometry = &geometry;
    engine::GameObject& spawn = engine.CreateObject(fl::kSpawnName, &root);
    // Raised by half the player's body height, so the point marks the body's centre and a player
    // placed there stands on the floor.
    spawn.transform.SetPosition(Standing(d.place.spawn, rig::kBodyHeight));
    spawn.transform.SetEulerAngles({0, d.place.spawnYaw, 0});
    BuildCheckpoints(engine, d, links, root);
    out.monsters = &BuildMonsters(engine, d, root);
    BuildGirlGhost(engine, d.girlGhost, root);
    BuildFlyingScares(engine, d, root);
    out.ending = &BuildEnding(engine, d, root);
    // Hides the whole level with one flag. The children keep their own, so when the root is
    // switched on later the checkpoints and the scares' figures stay hidden until something brings
    // them up.
    root.SetActive(false);
    return out;
}

engine::GameObject& BuildFixedCutscene(engine::Engine& engine, const Cutscene& data, engine::GameObject& levels) {
    engine::GameObject& cutscene = engine.CreateObject(fl::kCutsceneName, &levels);
    BuildBlocks(engine, data.geometry, engine.CreateObject("Scenery", &cutscene));
    // The clip lives on the cutscene's root while the path that follows it is on the car;
    // `path.animation` below joins the two.
    auto& drive = cutscene.AddComponent<engine::Animation>();

    engine::GameObject& car = engine.CreateObject(fl::kCarName, &cutscene);
    // Must come before `path.start` is read from the transform further down.
    car.transform.SetPosition(Standing(data.carStart, kCarSize.y));
    car.transform.SetEulerAngles({0, data.carYaw, 0});
    car.AddComponent<engine::Rigidbody>();
    car.AddComponent<engine::BoxCollider>().size = kCarSize;
    Creature(car, kCarFigure, kCarSize, kCarColor);
    // Off until the cutscene starts the engine.
    HeardFrom(Loop(car, kEngineClip, kEngineClipSeconds, kEngineVolume), kEngineNear, kEngineFar).SetEnabled(false);
    auto& path = car.AddComponent<ClipPath>();
    path.animation = engine::Ref<engine::Animation>(&drive);
    path.clip = CutSceneManager::kDriveClip;
    path.start = car.transform.position();
    path.startYaw = data.carYaw;
    // The legs' ends are raised by half the car's height, just as its start is. Without that the
    // car would sink 0.75 into the road over its first leg.
    for (const CarLeg& leg : data.path) path.legs.push_back({Standing(leg.to, kCarSize.y), leg.seconds});
    // Added after the legs, because the clip's length is their sum: legs of 3 s and 5 s give a
    // clip of 8 s. Added earlier it would have length 0.
    drive.AddClip(CutSceneManager::kDriveClip, path.Seconds());

    BuildCarRiders(engine, car, fl::kCarCameraName);
    // Built on the cutscene, not on the car, so the markers do not travel with the drive.
    BuildCarMarkers(engine, data, cutscene);
    cutscene.SetActive(false);
    return cutscene;
}

}  // namespace scenes::level
