#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"

// One level of "MainGame 1" as its file describes it (docs/levels.md): what the scene builder
// makes, already checked. The fixed levels of "MainGame" are further down. Positions are world units (metres); a
// position on the ground is where the feet are.
namespace scenes::level {

struct Look {
    engine::Renderer::Surface surface = engine::Renderer::Surface::Plain;
    engine::Color color{0.5f, 0.5f, 0.5f, 1};
    float emission = 0;
};

// Static geometry: a box (or a sphere, a capsule) centred on `center`, turned by `rotation`
// (Euler degrees), solid unless it is only seen.
struct Block {
    std::string name;
    engine::Renderer::Shape shape = engine::Renderer::Shape::Box;
    engine::Vec3 center;
    engine::Vec3 size{1, 1, 1};
    engine::Vec3 rotation;
    Look look;
    bool solid = true;
};

struct Checkpoint {
    std::string name;
    engine::Vec3 position;       // on the ground
    engine::Vec3 size{3, 4, 3};  // the trigger volume, standing on the ground
    bool final = false;
    // What walking in brings up (names in this file); empty for none. The final checkpoint brings
    // nothing up.
    std::string next;
    std::string enemies;
    std::string hint;
    // The new objective message (an empty text clears it); on the final checkpoint, the closing
    // message shown while the level fades out.
    std::optional<std::string> message;
};

struct Hint {
    std::string name;
    std::string title;
    std::string text;
};

struct Enemy {
    std::string name;
    std::string kind = "ghoul";  // its body and gait: "ghoul", "brute" or "keeper"
    engine::Vec3 position;       // on the ground
    float yaw = 0;
    float health = 20;
    int damage = 10;
    float height = 2.2f;
    float radius = 0.45f;
    // Unset keeps the enemy-AI package's default.
    std::optional<float> walkSpeed, runSpeed, sightRange, hearingRange, attackRange, attackCooldown;
};

// What a moment of the level brings when it comes (the last death of an enemy group). Each part
// may be left out; today there is one.
struct Happening {
    // A new objective message, shown as a checkpoint shows its own; an empty text clears it.
    std::optional<std::string> message;
};

struct EnemyGroup {
    std::string name;
    std::vector<Enemy> enemies;
    // What the last of its enemies dying brings.
    std::optional<Happening> cleared;
};

// A figure of the level: a "girl" or a "ghost" with a trigger around it, and what goes with it
// (the girl leaves something behind when the player reaches her; the ghost's trace fades 2 s
// after it vanishes).
struct Figure {
    std::string name;  // of the figure's group; the figure itself is named by its kind
    std::string kind;  // "girl" or "ghost"
    engine::Vec3 position;
    float yaw = 0;
    bool shown = true;
    engine::Vec3 tracePosition;  // where its second object stands, on the ground
    engine::Vec3 traceSize{0.4f, 0.3f, 0.4f};
    Look traceLook;
};

// The girl who runs off at the start: she runs from `from` to `to` in `seconds`; touching the
// "GirlStart" volume takes her away, and if she has not by 5 s the figure `shows` comes up.
struct GirlRun {
    engine::Vec3 from;
    engine::Vec3 to;
    float seconds = 6;
    engine::Vec3 startPosition;  // the "GirlStart" volume, on the ground
    engine::Vec3 startSize{2, 3, 2};
    std::string shows;
};

struct CreepySound {
    std::string name;
    engine::Vec3 position;
    engine::Vec3 size{4, 3, 4};
    std::string clip;
};

struct Battery {
    std::string name;
    engine::Vec3 position;
};

struct Lamp {
    std::string name;
    engine::Vec3 position;
    engine::Color color{1, 0.75f, 0.45f, 1};
    float range = 6;
    float intensity = 1;
    float flicker = 0;
};

struct Air {
    engine::Color ambient{0.03f, 0.03f, 0.035f, 1};
    engine::Color fogColor{0.015f, 0.02f, 0.04f, 1};
    float fogDensity = 0.06f;
    engine::Vec3 moonDirection{0.3f, -0.8f, 0.5f};
    engine::Color moonColor{0.06f, 0.08f, 0.12f, 1};
};

// The first level's opening: the car drives its path through the scare markers.
struct CarLeg {
    engine::Vec3 to;
    float seconds = 1;
};
struct Marker {
    std::string kind;  // "ForGhost" or "ForGirl"
    engine::Vec3 position;
    engine::Vec3 size{4, 3, 1};
};
struct Cutscene {
    std::vector<Block> geometry;
    engine::Vec3 carStart;
    float carYaw = 0;
    std::vector<CarLeg> path;
    std::vector<Marker> markers;
};

struct LevelData {
    std::filesystem::path file;
    std::string title;
    std::vector<std::string> notes;
    engine::Vec3 spawn;
    float spawnYaw = 0;
    float health = 100;
    int ammo = 30;
    std::string ambientSound;
    Air air;
    std::vector<Lamp> lamps;
    std::vector<Block> geometry;
    std::vector<Checkpoint> checkpoints;  // the first is up when the level starts
    std::vector<Hint> hints;
    std::vector<EnemyGroup> enemyGroups;
    std::vector<Figure> figures;
    std::optional<GirlRun> girl;
    std::vector<CreepySound> creepySounds;
    std::vector<Battery> batteries;
    std::optional<Cutscene> cutscene;

    // The checkpoints in the order the level brings them up, the final one last.
    std::vector<const Checkpoint*> Chain() const;
    const Hint* FindHint(const std::string& name) const;
    const EnemyGroup* FindGroup(const std::string& name) const;
};

// ---- The fixed levels of "MainGame" (files with "kind": "fixed") ----

// A checkpoint of a fixed level. The chain is the file's order: each comes up when the one before
// it is passed, and the last completes the level.
struct FixedCheckpoint {
    std::string name;
    engine::Vec3 position;       // on the ground
    engine::Vec3 size{3, 4, 3};  // the trigger volume, standing on the ground
    // Walking in starts the attack timer: the monsters charge about 14 s later.
    bool startsAttackTimer = false;
};

// A monster: dormant where it stands until the attack timer runs out, then it comes straight at
// the player. Its clips' lengths set its pace.
struct Monster {
    std::string name;
    std::string kind = "ghoul";  // as an enemy's
    engine::Vec3 position;       // on the ground
    float yaw = 0;
    float health = 100;
    float attackSeconds = 1.2f;
    float hitSeconds = 0.4f;
    float deathSeconds = 1.5f;
};

// The girl ghost: screams and runs to her target when the player comes within `detection`.
struct GirlGhost {
    engine::Vec3 position;  // on the ground
    float yaw = 0;
    float detection = 6;
    engine::Vec3 target;  // where "CubeOBJ" stands, on the ground
};

// A flying scare: a volume with a hidden figure that flies 10 m along `yaw` when the player walks in.
struct FlyingScare {
    std::string name;
    engine::Vec3 position;  // on the ground
    float yaw = 0;
    engine::Vec3 size{3, 3, 3};
};

struct TutorialPage {
    std::string title;
    std::string text;
};

// Level 1's ending: the wife ("Marry") with the ghost girl ("lastgirl") at her side, and where
// they stand; at the final checkpoint the girl goes and the reunion comes up.
struct Reunion {
    engine::Vec3 wife;
    engine::Vec3 girl;
};

struct FixedLevelData {
    // What both kinds share: the file, title, notes, spawn point, ammo, ambient sound, air, lamps
    // and geometry. The parts of a "MainGame 1" level stay empty.
    LevelData place;
    std::vector<FixedCheckpoint> checkpoints;
    std::vector<Monster> monsters;
    GirlGhost girlGhost;
    std::vector<FlyingScare> flyingScares;
    // The death camera's resting point, from the player's eye in his own frame (x right, y up, z
    // ahead).
    engine::Vec3 deathCamera{0.6f, -1.5f, -0.6f};
    std::vector<TutorialPage> tutorial;
    // Level 1 only.
    std::optional<Cutscene> cutscene;
    std::optional<Reunion> reunion;
};

// A problem in a level file: where (the file and the field, "checkpoints[2].next") and what.
struct Problem {
    std::string where;
    std::string what;
    std::string Text() const { return where + ": " + what; }
};

// Reads and checks one level file of either kind: a level of "MainGame 1", or with "kind":
// "fixed" a fixed level of "MainGame". Every problem is reported, not only the first; a level with
// problems has no data.
struct LoadResult {
    std::optional<LevelData> level;
    // Set instead of `level` for a file of the fixed kind.
    std::optional<FixedLevelData> fixed;
    std::vector<Problem> problems;
};
LoadResult LoadLevelFile(const std::filesystem::path& file);
// The same from text already read, `file` naming it in the problems.
LoadResult ParseLevel(const std::string& text, const std::filesystem::path& file);

inline constexpr int kLevelFiles = 6;
// "level1.json" to "level6.json".
std::string LevelFileName(int index);

// The six levels of "MainGame 1" from a content folder's "levels" folder. A level that could not
// be loaded is empty, with its problems kept; the others play.
struct LevelSet {
    std::array<std::optional<LevelData>, kLevelFiles> levels;
    std::vector<Problem> problems;
    bool ok() const { return problems.empty(); }
};
LevelSet LoadLevelSet(const std::filesystem::path& contentDir);

// The three fixed levels of "MainGame": "fixed1.json" to "fixed3.json" in the content folder's
// "levels" folder. Level 1 opens with the cutscene and ends with the reunion; the others have
// neither. A level that could not be loaded is empty, with its problems kept.
inline constexpr int kFixedLevels = 3;
std::string FixedLevelFileName(int level);  // level from 1
struct FixedLevelSet {
    std::array<std::optional<FixedLevelData>, kFixedLevels> levels;
    std::vector<Problem> problems;
    // The level numbered from 1, or null when it could not be loaded or is not a level.
    const FixedLevelData* Level(int level) const {
        return level >= 1 && level <= kFixedLevels && levels[static_cast<std::size_t>(level - 1)]
                   ? &*levels[static_cast<std::size_t>(level - 1)]
                   : nullptr;
    }
};
FixedLevelSet LoadFixedLevelSet(const std::filesystem::path& contentDir);

// The content folder the game was built with.
std::filesystem::path DefaultContentDir();

}  // namespace scenes::level
