#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace platform {

// What the walker is: the grid is made for one capsule size. Values that make no sense (not
// finite, a cell of zero size, a negative radius) are replaced by their defaults, with a log line.
struct NavGridSettings {
    float cellSize = 0.5f;     // world units
    float agentRadius = 0.4f;  // the player's capsule: radius 0.4, height 2
    float agentHeight = 2.0f;
    float maxStep = 0.3f;  // highest step walked up
    float maxSlope = 45;   // degrees
    // How far FindPath looks for a walkable cell when an end point is not on one.
    float snapDistance = 3;
    // The most cells a grid may have (about 17 bytes each, with the search's scratch): a level
    // too large for them gets coarser cells, with a log line.
    int maxCells = 1 << 22;
};

// One walkable grid per level, built from its static colliders: square cells on x/z, each with
// one ground height (no storeys stacked over each other), and shortest paths over them.
//
// A cell is walkable when the capsule, standing on the cell centre's ground, touches no solid
// collider above the height of a step: its ground is the top of some collider there, no other
// collider covers that top, the top is no steeper than maxSlope, nothing hangs lower than
// agentHeight above it, and no wall is nearer than agentRadius. Of several such grounds in one
// column the lowest is taken (the floor of a house, not its roof).
//
// The walker moves between the centres of neighbouring walkable cells whose heights differ by
// at most maxStep, in eight directions; a diagonal step needs both cells beside it too, so it
// never cuts a corner. Anywhere between four linked centres the capsule is clear of walls.
//
// Queries are for the main loop: FindPath reuses scratch memory kept in the grid, so one grid
// must not answer two queries at once.
class NavGrid {
public:
    // From the static solid colliders under `root` (itself and its descendants): enabled, on
    // active objects, not triggers, not part of a moving body (engine::IsMovingBody). The grid
    // covers their joint bounds on x/z. A grid that would have more than maxCells cells is made
    // coarser (a log line says so). Colliders are binned into the cells they reach, so the build costs the
    // cells times the few colliders near each, not the cells times every collider.
    static NavGrid Build(const engine::GameObject& root, const NavGridSettings& settings = {});

    // No walkable cell at all (no colliders, or nothing to stand on).
    bool empty() const { return walkableCells_ == 0; }
    // Feet on a walkable cell: the cell under them is walkable and its ground is within half the
    // agent's height of their height.
    bool IsWalkable(engine::Vec3 feet) const;
    // The ground height of the walkable cell under `p` (its height ignored); none off the grid
    // or over a cell that is not walkable.
    std::optional<float> GroundHeight(engine::Vec3 p) const;
    // The walkable cell centre (at its ground height) nearest to `p` within maxDistance.
    std::optional<engine::Vec3> NearestWalkable(engine::Vec3 p, float maxDistance = 3) const;
    // Shortest walk from `from` to `to` (both snapped to the nearest walkable cell within
    // settings().snapDistance), as world points at ground height, first point near `from`, last
    // at `to`'s cell; corners only (straightened where the capsule can walk straight). One
    // point when both are in one cell. False, path empty, when unreachable: an unreachable goal
    // is known at once (the cells are grouped into connected regions when the grid is built).
    bool FindPath(engine::Vec3 from, engine::Vec3 to, std::vector<engine::Vec3>& path) const;
    // Whether the capsule can walk straight from a to b over walkable cells: a and b on walkable
    // cells, and every point between them among linked walkable centres. Heights are the cells'.
    bool StraightWalk(engine::Vec3 a, engine::Vec3 b) const;
    // The settings the grid was made with, after the checks (and any coarsening).
    const NavGridSettings& settings() const { return settings_; }

    // The cells, for tests, tools and a front end's debug view.
    int width() const { return width_; }  // along x
    int depth() const { return depth_; }  // along z
    int walkableCells() const { return walkableCells_; }
    // The corner of cell (0, 0) with the smallest x and z.
    engine::Vec3 origin() const { return {originX_, 0, originZ_}; }
    bool CellWalkable(int x, int z) const;
    // The ground height of a walkable cell (0 for others).
    float CellHeight(int x, int z) const;
    // The centre of a cell at its ground height (0 for a cell that is not walkable).
    engine::Vec3 CellCentre(int x, int z) const { return Centre(Index(x, z)); }
    // The connected region of a walkable cell (cells of one region can all be walked to from one
    // another); -1 for the others and off the grid. RegionAt: the cell under a point.
    int RegionOf(int x, int z) const;
    int RegionAt(engine::Vec3 p) const;

private:
    int Index(int x, int z) const { return z * width_ + x; }
    // The cell whose square holds the point, or -1 outside the grid.
    int CellAt(float x, float z) const;
    engine::Vec3 Centre(int cell) const;
    // The cell of a point for a path end, snapped within snapDistance; -1 when there is none.
    int SnapCell(engine::Vec3 p) const;
    bool Linked(int cell, int direction) const { return (links_[cell] >> direction) & 1u; }
    // Whether a point given in cell units (centres at whole numbers) lies on walkable ground
    // between linked centres.
    bool ClearAt(float u, float v) const;
    bool AStar(int start, int goal) const;
    // The last steps of a build, once the ground of every cell is known.
    void Link(const std::vector<std::uint8_t>& standing);
    void GroupRegions(const std::vector<std::uint8_t>& standing);

    NavGridSettings settings_;
    int width_ = 0;
    int depth_ = 0;
    float originX_ = 0;
    float originZ_ = 0;
    int walkableCells_ = 0;
    std::vector<float> heights_;
    // Bit d set: the neighbour in direction d (see the source) can be walked to.
    std::vector<std::uint8_t> links_;
    // Connected regions of walkable cells; -1 for cells that are not walkable.
    std::vector<std::int32_t> regions_;

    // A* scratch, reused by every query: a cell's cost is valid when its query is this one.
    static constexpr std::uint32_t kBuckets = 32;
    struct Visit {
        std::uint32_t query = 0;
        std::uint32_t cost = 0;
    };
    struct Entry {
        std::uint32_t cost;
        std::int32_t cell;
    };
    mutable std::vector<Visit> visits_;
    mutable std::vector<std::uint8_t> cameFrom_;
    mutable std::vector<std::vector<Entry>> buckets_;
    mutable std::vector<std::int32_t> cells_;
    mutable std::uint32_t query_ = 0;
};

// A level's navigation: on the level's root object. Builds the grid at Start (or on first use,
// whichever comes first) from the static colliders under its object; Rebuild() after the
// geometry changed. Agents and the bot find the surface they stand in with Find. Each build logs
// one line: "NavSurface: "NAME" grid W x D cells, N walkable".
class NavSurface : public engine::Component {
public:
    NavGridSettings settings;

    const NavGrid& grid();
    void Rebuild();
    bool built() const { return built_; }

    // The first NavSurface on an active object, or null.
    static NavSurface* Find(engine::Engine& engine);

protected:
    void Start() override;

private:
    NavGrid grid_;
    bool built_ = false;
};

}  // namespace platform
