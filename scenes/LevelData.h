#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"

// One level of "MainGame 1" as its file describes it (docs/levels.md): what the scene builder
// makes, already checked. Positions are world units (metres); a position on the ground is where
// the feet are.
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
    // What walking in brings up (names in this file); empty for none.
    std::string next;
    std::string enemies;
    std::string hint;
    std::optional<std::string> message;
};

struct Hint {
    std::string name;
    std::string title;
    std::string text;
};

struct Enemy {
    std::string name;
    engine::Vec3 position;  // on the ground
    float yaw = 0;
    float health = 20;
    int damage = 10;
    float height = 2.2f;
    float radius = 0.45f;
    // Unset keeps the enemy-AI package's default.
    std::optional<float> walkSpeed, runSpeed, sightRange, hearingRange, attackRange, attackCooldown;
};

struct EnemyGroup {
    std::string name;
    std::vector<Enemy> enemies;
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

// A problem in a level file: where (the file and the field, "checkpoints[2].next") and what.
struct Problem {
    std::string where;
    std::string what;
    std::string Text() const { return where + ": " + what; }
};

// Reads and checks one level file. Every problem is reported, not only the first; a level with
// problems has no data.
struct LoadResult {
    std::optional<LevelData> level;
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

// The content folder the game was built with.
std::filesystem::path DefaultContentDir();

}  // namespace scenes::level
