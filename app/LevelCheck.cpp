/*
 * Checks one level file and sorts what it finds into problems, which go to `err` and make the exit
 * code 1, and notes, which go to `out` and leave the code alone. CheckLevel loads the file, then
 * hands a fixed level to CheckFixedLevel or carries on itself with the other kind. Both build the
 * level as the one scene of a temporary engine, make a navigation grid from its root, and follow
 * the checkpoints leg by leg from the spawn point. The scene has to be loaded before the grid is
 * made, because the root is set only while the scene is being built.
 */
#include "app/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "frontend/TextLayout.h"
#include "platform/NavGrid.h"
#include "scenes/FixedLevelBuilder.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelData.h"
#include "scenes/LevelTexts.h"

namespace app {

namespace {

namespace level = scenes::level;

// Rules of thumb of the level brief: said, not enforced.
constexpr float kFirstCheckpointWithin = 20;
// Measured in a straight line from the enemy to the checkpoint that releases it, unlike the first
// checkpoint's limit, which is measured along the walk.
constexpr float kEnemiesAtLeast = 12;
// The reach given to NearestWalkable for spawn points and enemies. Checkpoints are not tested with
// it; for them FindPath alone decides.
constexpr float kOnGround = 1;

// Rounds to whole metres, so a value just past a limit can read the same as the limit: a walk of
// 20.3 is over 20 and is still printed as "20 m".
std::string Metres(float m) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f m", m);
    return text;
}

// Adds the leg from `from` to the first point as well as those between points; `from` is a copy
// that moves along the path. From (0,0,0) through (3,0,0) and (3,0,4) it gives 3 + 4 = 7. An empty
// path gives 0.
float Walk(const std::vector<engine::Vec3>& path, engine::Vec3 from) {
    float length = 0;
    for (const engine::Vec3& p : path) {
        length += engine::Vec3::Distance(from, p);
        from = p;
    }
    return length;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A walkable cell the player can walk to from `spawn` at the edge of the ground: beside it the
// grid ends, or there is nothing to stand on down to well below (a ray from high above finds no
// collider). Past it he would walk, or fall, out of the world. Beside a wall there is its top.
std::optional<engine::Vec3> OpenEdge(engine::Engine& engine, const platform::NavGrid& grid, engine::Vec3 spawn) {
    // With no ground near the spawn there is nowhere to start from. Both callers have reported
    // that as a spawn problem before they come here, so it adds nothing of its own.
    const std::optional<engine::Vec3> start = grid.NearestWalkable(spawn, kOnGround);
    if (!start) return std::nullopt;
    // Limits the search to cells the player can get to: ground in another region may end in the
    // open without being reported.
    const int region = grid.RegionAt(*start);
    if (region < 0) return std::nullopt;
    // The ray starts 40 above the walkable cell and runs 80 down, so it ends 40 below it. For a
    // cell at height 2 it goes from 42 to -38.
    constexpr float kProbeAbove = 40, kProbeDepth = 80;
    const int dx[4] = {1, -1, 0, 0}, dz[4] = {0, 0, 1, -1};
    for (int z = 0; z < grid.depth(); ++z)
        for (int x = 0; x < grid.width(); ++x) {
            if (grid.RegionOf(x, z) != region) continue;
            const engine::Vec3 here = grid.CellCentre(x, z);
            for (int d = 0; d < 4; ++d) {
                const int nx = x + dx[d], nz = z + dz[d];
                // The bounds are tested before CellWalkable is asked, so a neighbour outside the
                // grid is never looked up; it counts as an open edge by itself.
                if (nx < 0 || nz < 0 || nx >= grid.width() || nz >= grid.depth()) return here;
                if (grid.CellWalkable(nx, nz)) continue;
                engine::Vec3 probe = grid.CellCentre(nx, nz);
                // The height comes from the walkable cell, not from the neighbour, so the ray's
                // span is relative to where the player would stand.
                probe.y = here.y + kProbeAbove;
                engine::RaycastHit hit;
                if (!engine.physics().Raycast(probe, {0, -1, 0}, hit, kProbeDepth)) return here;
            }
        }
    // The search stops at the first open cell, row by row in z and then x, so a run reports at
    // most one edge. After that one is closed, the next run may name another.
    return std::nullopt;
}

std::string OpenEdgeText(engine::Vec3 at) {
    char text[160];
    // Only x and z are given, the position on the ground plan; the height is left out.
    std::snprintf(text, sizeof text,
                  "the ground the player walks reaches the level's edge at (%.1f, %.1f): close it with a wall, "
                  "a fence or a hedge he cannot cross",
                  static_cast<double>(at.x), static_cast<double>(at.z));
    return text;
}

// Each text of the file set on its element as the game draws it: one that does not fit its box
// even at the readable size is a problem, named by its field.
void CheckTexts(const std::vector<level::ShownText>& texts,
                const std::function<void(const std::string&, const std::string&)>& problem) {
    const frontend::TextLayout& layout = frontend::TextLayout::Shared();
    for (const level::ShownText& t : texts) {
        const engine::Text* element = t.element.Get();
        // An element reference that leads to no object is passed over without a report.
        if (element == nullptr) continue;
        const frontend::TextBlock block = layout.Set(element->text, frontend::TextStyle::Of(*element));
        if (block.fits) continue;
        char box[64];
        std::snprintf(box, sizeof box, "%.0f x %.0f", static_cast<double>(element->boxSize.x),
                      static_cast<double>(element->boxSize.y));
        problem(t.field, "does not fit its box (" + std::string(box) + " on the 1920 x 1080 screen) even at the " +
                             "smallest readable size, " + std::to_string(block.fontSize) + ": only " +
                             std::to_string(block.shown) + " of its " + std::to_string(block.characters) +
                             " characters show; shorten it");
    }
}

// The charge of the fixed levels: all the monsters come straight at the player, and once the
// first is within 5 m of him those more than 30 m off stand. Monsters no farther apart than this
// all keep coming.
constexpr float kChargeSpread = 25;

// Reports the problems (to `err`) and returns the exit code.
int Verdict(const std::string& name, const std::vector<std::string>& problems, std::ostream& err) {
    // With no problems it prints nothing and returns 0, leaving the summary to the caller.
    // Otherwise the count follows the list, as "1 problem" or "3 problems".
    for (const std::string& p : problems) err << "horror: " << p << "\n";
    if (problems.empty()) return 0;
    err << "horror: " << name << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << "\n";
    return 1;
}

// A fixed level of "MainGame": its grid, its spawn point and its chain of checkpoints in the
// file's order, and where its monsters stand for the charge. `problems` holds those found already.
int CheckFixedLevel(const std::string& name, const level::FixedLevelData& data, std::vector<std::string> problems,
                    std::ostream& out, std::ostream& err) {
    engine::Engine engine;
    engine::GameObject* root = nullptr;
    std::vector<level::ShownText> texts;
    // The callback fills `root` and `texts` through references, so neither may be used until
    // LoadSceneNow has run it.
    engine.RegisterScene("LevelCheck", [&](engine::Engine& e) {
        root = level::BuildFixedLevel(e, data, 1, {}, e.CreateObject("Levels")).root;
        root->SetActive(true);
        texts = level::BuildShownTexts(e, data);
    });
    engine.LoadSceneNow(0);
    const platform::NavGrid grid = platform::NavGrid::Build(*root);

    // Appends to the list handed in by CheckLevel, so the loader's warnings and the findings made
    // here end up in one verdict.
    auto problem = [&](const std::string& where, const std::string& what) {
        problems.push_back(name + ": " + where + ": " + what);
    };
    CheckTexts(texts, problem);
    if (grid.empty()) problem("geometry", "there is no ground to walk on");
    if (!grid.NearestWalkable(data.place.spawn, kOnGround))
        problem("spawn.position", "is not on ground the player can walk");
    engine::Vec3 from = data.place.spawn;
    std::string fromName = "the spawn point";
    float total = 0;
    for (std::size_t i = 0; i < data.checkpoints.size(); ++i) {
        const level::FixedCheckpoint& c = data.checkpoints[i];
        std::vector<engine::Vec3> path;
        // An empty grid has been reported once already, so the legs are not tested against it; the
        // path then stays empty and adds 0 to the total.
        if (!grid.empty() && !grid.FindPath(from, c.position, path)) {
            problem("checkpoints[" + std::to_string(i) + "] " + Quoted(c.name),
                    "no walk from " + fromName + " reaches it");
        } else {
            total += Walk(path, from);
            if (i == 0 && Walk(path, from) > kFirstCheckpointWithin)
                out << name << ": note: the first checkpoint is a " << Metres(Walk(path, from))
                    << " walk from the spawn point; the first marker should be within "
                    << Metres(kFirstCheckpointWithin) << ", in view\n";
        }
        // Moves on even when the walk failed, so each leg is judged by itself. With A, B and C in
        // order and B cut off from both, the legs A to B and B to C are both reported.
        from = c.position;
        fromName = Quoted(c.name);
    }
    if (const std::optional<engine::Vec3> edge = OpenEdge(engine, grid, data.place.spawn))
        problem("geometry", OpenEdgeText(*edge));
    // The largest straight-line distance between two monsters. Comparing one with itself gives 0,
    // so a level with one monster or none has no spread.
    float spread = 0;
    for (const level::Monster& a : data.monsters)
        for (const level::Monster& b : data.monsters)
            spread = std::max(spread, engine::Vec3::Distance(a.position, b.position));
    if (spread > kChargeSpread)
        out << name << ": note: the monsters stand up to " << Metres(spread) << " apart; more than "
            << Metres(kChargeSpread) << ", the charge may leave the farthest standing\n";
    // Notes have gone to `out` by now; a problem ends the check here, before the ok line.
    if (const int code = Verdict(name, problems, err)) return code;
    out << name << ": ok: \"" << data.place.title << "\" (fixed), " << data.checkpoints.size()
        << " checkpoints, a walk of about " << Metres(total) << ", " << data.monsters.size()
        << (data.monsters.size() == 1 ? " monster" : " monsters") << "\n";
    return 0;
}

}  // namespace

int CheckLevel(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    const std::string name = file.string();
    level::LoadResult loaded = level::LoadLevelFile(file);
    for (const level::Problem& p : loaded.problems) err << "horror: " << p.Text() << "\n";
    // What the game would work round is still a mistake in the file.
    std::vector<std::string> problems;
    // Each warning joins the problems, so a file that loads with warnings alone still ends with
    // exit code 1.
    for (const level::Problem& w : loaded.warnings) problems.push_back(w.Text());
    if (loaded.fixed) return CheckFixedLevel(name, *loaded.fixed, std::move(problems), out, err);
    if (!loaded.level) {
        err << "horror: " << name << ": " << loaded.problems.size()
            << (loaded.problems.size() == 1 ? " problem" : " problems") << "\n";
        return 1;
    }
    // A reference into `loaded`; the pointers that Chain and FindGroup give are compared with or
    // subtracted from this data's own storage, so it must not be copied or changed while they are
    // in use.
    const level::LevelData& data = *loaded.level;

    // The level as the game builds it, shown, with its grid.
    engine::Engine engine;
    engine::GameObject* root = nullptr;
    std::vector<level::ShownText> texts;
    engine.RegisterScene("LevelCheck", [&](engine::Engine& e) {
        root = &level::BuildLevel(e, data, 0, {}, nullptr);
        root->SetActive(true);
        texts = level::BuildShownTexts(e, data);
    });
    engine.LoadSceneNow(0);
    const platform::NavGrid grid = platform::NavGrid::Build(*root);

    std::vector<std::string> notes;
    auto problem = [&](const std::string& where, const std::string& what) {
        problems.push_back(name + ": " + where + ": " + what);
    };
    CheckTexts(texts, problem);
    if (grid.empty()) problem("geometry", "there is no ground to walk on");
    if (!grid.NearestWalkable(data.spawn, kOnGround)) problem("spawn.position", "is not on ground the player can walk");

    const std::vector<const level::Checkpoint*> chain = data.Chain();
    engine::Vec3 from = data.spawn;
    std::string fromName = "the spawn point";
    float total = 0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const level::Checkpoint& c = *chain[i];
        // The chain's order can differ from the file's, and the message needs the file's index. It
        // is found by address, and the loop has no bound: it relies on the chain pointing into
        // data.checkpoints. If the chain's second entry is the file's fifth, the message says
        // checkpoints[4].
        std::size_t at = 0;
        while (&data.checkpoints[at] != &c) ++at;
        const std::string where = "checkpoints[" + std::to_string(at) + "] " + Quoted(c.name);
        std::vector<engine::Vec3> path;
        if (!grid.empty() && !grid.FindPath(from, c.position, path)) {
            problem(where, "no walk from " + fromName + " reaches it");
        } else {
            const float walk = Walk(path, from);
            total += walk;
            if (i == 0 && walk > kFirstCheckpointWithin)
                notes.push_back(where + " is a " + Metres(walk) +
                                " walk from the spawn point; the first marker should be " + "within " +
                                Metres(kFirstCheckpointWithin) + ", in view");
        }
        // A missing message is noted here, but one that is present and empty is not.
        if (c.final && !c.message)
            notes.push_back(where +
                            " is the final checkpoint and has no message: the last objective stays up "
                            "while the level fades out");
        // An empty name means the checkpoint releases no group. A name that FindGroup does not
        // find is skipped here without a message.
        if (!c.enemies.empty())
            if (const level::EnemyGroup* g = data.FindGroup(c.enemies)) {
                // A fight's message that nothing replaces is still up when the fight is over.
                if (!g->cleared && c.message && !c.message->empty())
                    notes.push_back("enemyGroups[" + std::to_string(g - data.enemyGroups.data()) + "] " +
                                    Quoted(g->name) + " has no \"cleared\" message: " + Quoted(*c.message) +
                                    " stays up after its last death");
                // Each enemy gets at most one finding, the gravest first: not on walkable ground,
                // then no path to the checkpoint, then too close. An enemy with a path that stands
                // 8 m away gets the note; one at exactly 12 m does not.
                for (const level::Enemy& e : g->enemies) {
                    if (!grid.NearestWalkable(e.position, kOnGround)) {
                        problem("enemy " + Quoted(e.name), "does not stand on ground it can walk");
                        continue;
                    }
                    std::vector<engine::Vec3> toPlayer;
                    if (!grid.FindPath(e.position, c.position, toPlayer))
                        problem("enemy " + Quoted(e.name), "cannot walk to " + Quoted(c.name) + ", which releases it");
                    else if (engine::Vec3::Distance(e.position, c.position) < kEnemiesAtLeast)
                        notes.push_back("enemy " + Quoted(e.name) + " starts " +
                                        Metres(engine::Vec3::Distance(e.position, c.position)) + " from " +
                                        Quoted(c.name) + "; a released group should arrive from " +
                                        Metres(kEnemiesAtLeast) + " or more");
                }
            }
        from = c.position;
        fromName = Quoted(c.name);
    }

    if (const std::optional<engine::Vec3> edge = OpenEdge(engine, grid, data.spawn))
        problem("geometry", OpenEdgeText(*edge));

    // Notes are printed even when problems follow, so the designer gets both from one run.
    for (const std::string& n : notes) out << name << ": note: " << n << "\n";
    for (const std::string& p : problems) err << "horror: " << p << "\n";
    if (!problems.empty()) {
        err << "horror: " << name << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
            << "\n";
        return 1;
    }
    // Counts the enemies of every group in the file, while the checks above look only at groups
    // named by a checkpoint in the chain.
    std::size_t enemies = 0;
    for (const level::EnemyGroup& g : data.enemyGroups) enemies += g.enemies.size();
    // A leg without a path adds nothing to the total, but it is also a problem and has returned
    // above, so the walk printed here covers the whole chain.
    out << name << ": ok: \"" << data.title << "\", " << chain.size()
        << (chain.size() == 1 ? " checkpoint" : " checkpoints") << ", a walk of about " << Metres(total) << ", "
        << enemies << (enemies == 1 ? " enemy" : " enemies") << " in " << data.enemyGroups.size()
        << (data.enemyGroups.size() == 1 ? " group" : " groups") << "\n";
    return 0;
}

}  // namespace app
