/*
 * Builds small levels out of boxes and checks the walking grid made from them: which spots count
 * as walkable, where paths lead and how near they come to the walls. A test puts its colliders
 * under the level's root first and builds the grid afterwards, because the build reads the
 * geometry it finds at that moment. Paths are judged by measured clearance and length rather than
 * by exact points, so they may run through different cells and still pass. The last test goes
 * through the NavSurface component instead, which builds on the engine's tick and again on
 * request.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "platform/NavGrid.h"
#include "tests/platform/LevelKit.h"

namespace {

using engine::Vec3;
using leveltest::Block;
using leveltest::Box;

constexpr float kRadius = 0.4f;  // the default agent's

// A fresh engine with one root object and flat ground, 20 by 20 units with its top at y = 0.
// Geometry added under root counts for grids built after it.
struct Level {
    Level() { Ground(); }
    void Ground(float half = 10) { leveltest::Ground(engine, root, half); }
    platform::NavGrid Grid(const platform::NavGridSettings& settings = {}) const {
        return platform::NavGrid::Build(*root, settings);
    }
    // Must stay declared before root: members are initialised in this order, and root is created
    // by this engine. The constructor body lays the ground only once both exist.
    engine::Engine engine;
    engine::GameObject* root = &engine.CreateObject("Level");
};

// How near the walked line from a to b comes to a box footprint on the ground.
float Clearance(Vec3 a, Vec3 b, Vec3 lo, Vec3 hi) {
    float nearest = 1e9f;
    // One sample about every 2 cm. The minimum of 2 keeps the division below from being 0 / 0 when
    // a and b coincide. The true nearest point may fall between two samples, so the result can be
    // slightly too large but not too small.
    const int samples = std::max(2, static_cast<int>(Vec3::Distance(a, b) / 0.02f));
    for (int i = 0; i <= samples; ++i) {
        const Vec3 p = Vec3::Lerp(a, b, static_cast<float>(i) / static_cast<float>(samples));
        // Zero while p.x lies between the two sides, otherwise the distance to the nearer one:
        // with sides at -5 and 5, p.x = 5.4 gives max(-10.4, 0, 0.4) = 0.4. Height is left out, so
        // a point over or inside the footprint has clearance 0.
        const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
        const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
        nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
    }
    return nearest;
}

float PathClearance(const std::vector<Vec3>& path, Vec3 lo, Vec3 hi) {
    float nearest = 1e9f;
    // Written as i + 1 < size because size() - 1 would wrap round for an empty path. A path of
    // fewer than two points has no segment and returns 1e9, which passes any minimum clearance, so
    // check that there is a path before relying on this.
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        nearest = std::min(nearest, Clearance(path[i], path[i + 1], lo, hi));
    return nearest;
}

float Length(const std::vector<Vec3>& path) {
    float length = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) length += Vec3::Distance(path[i], path[i + 1]);
    return length;
}

TEST(NavGrid, GoesRoundAWallByItsCornersKeepingTheCapsuleOffIt) {
    Level level;
    const Vec3 wallLo{-5, 0, -0.25f}, wallHi{5, 3, 0.25f};
    Block(level.engine, level.root, "Wall", wallLo, wallHi, 3);
    const platform::NavGrid grid = level.Grid();
    ASSERT_FALSE(grid.empty());

    // x = 0.1 is off the wall's middle, so its two ends are not equally far away.
    const Vec3 from{0.1f, 0, -5}, to{0.1f, 0, 5};
    EXPECT_FALSE(grid.StraightWalk(from, to));
    EXPECT_TRUE(grid.StraightWalk({-8, 0, -5}, {-8, 0, 5}));
    std::vector<Vec3> path;
    ASSERT_TRUE(grid.FindPath(from, to, path));
    // With the straight line blocked, at least one corner has to stand between the two ends.
    ASSERT_GE(path.size(), 3u);
    EXPECT_LT(Vec3::Distance(path.front(), from), 0.5f);
    EXPECT_LT(Vec3::Distance(path.back(), to), 0.5f);
    for (const Vec3& p : path) EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_GE(PathClearance(path, wallLo, wallHi), kRadius - 0.01f);
    // Round one end, corners only: barely longer than the shortest way past the wall's end.
    const float shortest = 2 * std::sqrt(5.4f * 5.4f + 5 * 5);
    // 5.4 is the wall's half length of 5 plus the radius of 0.4, and 5 is the way along z to the
    // wall: 2 * sqrt(54.16) is about 14.72, so the path must stay under 15.72.
    EXPECT_LT(Length(path), shortest + 1);
    EXPECT_LE(path.size(), 4u);

    // Inside the wall: the nearest walkable centre is beside it, if near enough.
    auto beside = grid.NearestWalkable({2, 1, 0});
    ASSERT_TRUE(beside.has_value());
    EXPECT_GE(std::abs(beside->z), 0.25f + kRadius);
    // The second argument limits the reach. A walkable centre here is at least 0.25 + 0.4 = 0.65
    // away across the wall, so 0.3 finds nothing.
    EXPECT_FALSE(grid.NearestWalkable({2, 1, 0}, 0.3f).has_value());
    EXPECT_FALSE(grid.IsWalkable({2, 0, 0}));
    EXPECT_TRUE(grid.IsWalkable({2, 0, 3}));
    EXPECT_FALSE(grid.IsWalkable({2, 3, 3}));  // far above the ground there
}

// A wall across the whole ground with one doorway in it: the only way from one side to the other.
TEST(NavGrid, ADoorwayIsWalkedThroughOnlyWhenTheCapsuleFitsIt) {
    struct Case {
        const char* name;
        float width, headRoom;  // a head room of 3 is the wall's full height: no lintel
        bool reachable;
    };
    // The capsule is 0.8 across, twice the radius, so a width of 0.6 is too narrow at any height.
    const Case cases[] = {
        {"wide and open", 2, 3, true},
        {"narrower than the capsule", 0.6f, 3, false},
        {"a 1.4 m low passage", 2, 1.4f, false},
        {"2.3 m of head room", 2, 2.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        Block(level.engine, level.root, "WallLeft", {-10, 0, -0.25f}, {-c.width / 2, 0, 0.25f}, 3);
        Block(level.engine, level.root, "WallRight", {c.width / 2, 0, -0.25f}, {10, 0, 0.25f}, 3);
        // Fills the opening from the head room up to the wall's top: a head room of 2.3 gives
        // centre 2.65 and height 0.7, so the box spans 2.3 to 3.
        if (c.headRoom < 3)
            Box(level.engine, level.root, "Lintel", {0, (c.headRoom + 3) / 2, 0}, {c.width, 3 - c.headRoom, 0.5f});
        const platform::NavGrid grid = level.Grid();
        // Starts with a stray point, so the empty check below proves that a failed search clears
        // the caller's path.
        std::vector<Vec3> path{{1, 2, 3}};
        EXPECT_EQ(grid.FindPath({0, 0, -5}, {0, 0, 5}, path), c.reachable);
        if (!c.reachable) {
            EXPECT_TRUE(path.empty());
            EXPECT_FALSE(grid.IsWalkable({0, 0, 0}));
            continue;
        }
        ASSERT_FALSE(path.empty());
        EXPECT_GE(PathClearance(path, {-10, 0, -0.25f}, {-c.width / 2, 0, 0.25f}), kRadius - 0.01f);
        EXPECT_GE(PathClearance(path, {c.width / 2, 0, -0.25f}, {10, 0, 0.25f}), kRadius - 0.01f);
    }
}

TEST(NavGrid, AClosedRoomCannotBeReachedThoughItsFloorIsWalkable) {
    Level level;
    // The four walls overlap at the corners, which leaves no gap in the ring.
    Block(level.engine, level.root, "North", {2, 0, 7.7f}, {8, 0, 8}, 3);
    Block(level.engine, level.root, "South", {2, 0, 2}, {8, 0, 2.3f}, 3);
    Block(level.engine, level.root, "East", {7.7f, 0, 2}, {8, 0, 8}, 3);
    Block(level.engine, level.root, "West", {2, 0, 2}, {2.3f, 0, 8}, 3);
    const platform::NavGrid grid = level.Grid();
    const Vec3 inside{5, 0, 5}, outside{-5, 0, -5};
    EXPECT_TRUE(grid.IsWalkable(inside));
    std::vector<Vec3> path;
    EXPECT_FALSE(grid.FindPath(outside, inside, path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(grid.FindPath(inside, outside, path));
    EXPECT_FALSE(grid.StraightWalk(outside, inside));
    EXPECT_TRUE(grid.FindPath(inside, {6, 0, 6}, path));
    EXPECT_EQ(path.size(), 2u);
}

// A raised floor across the far half of the ground, reached only over steps.
TEST(NavGrid, StepsAreWalkedUpToTheHighestStep) {
    struct Case {
        const char* name;
        std::vector<float> steps;  // the heights, one 1 m deep tread each, the last one the floor
        bool reachable;
    };
    const Case cases[] = {
        {"one step of 0.25", {0.25f}, true},
        {"one step of exactly the highest step", {0.3f}, true},
        {"one step of 0.45", {0.45f}, false},
        {"a stair of 0.25 steps up to 1 m", {0.25f, 0.5f, 0.75f, 1}, true},
        {"a stair of 0.5 steps up to 1 m", {0.5f, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        // Every box runs on to z = 10 and stands on the ground, so each higher one covers the far
        // part of those before it. With four steps the last begins at z = 5, which leaves top, at
        // z = 8, on the final floor in each case.
        for (std::size_t k = 0; k < c.steps.size(); ++k)
            Block(level.engine, level.root, "Step" + std::to_string(k), {-10, 0, 2 + static_cast<float>(k)},
                  {10, 0, 10}, c.steps[k]);
        const platform::NavGrid grid = level.Grid();
        const Vec3 top{0, c.steps.back(), 8};
        // Holds in the unreachable cases too: whether a spot can be stood on is separate from
        // whether the steps to it can be climbed.
        EXPECT_TRUE(grid.IsWalkable(top));
        EXPECT_FLOAT_EQ(grid.NearestWalkable(top)->y, c.steps.back());
        std::vector<Vec3> path;
        EXPECT_EQ(grid.FindPath({0, 0, -5}, top, path), c.reachable);
        if (c.reachable) {
            EXPECT_FLOAT_EQ(path.back().y, c.steps.back());
        }
    }
}

TEST(NavGrid, AHouseIsWalkedOnItsFloorUnderItsCeilingNotOnItsRoof) {
    Level level;
    Block(level.engine, level.root, "Floor", {-3, 0, 2}, {3, 0, 8}, 0.2f);
    // Spans y = 3.0 to 3.2, which leaves 2.8 of head room over the floor at 0.2 and puts the
    // roof's top at 3.2.
    Box(level.engine, level.root, "Ceiling", {0, 3.1f, 5}, {6, 0.2f, 6});
    Block(level.engine, level.root, "FrontLeft", {-3, 0, 2}, {-1, 0, 2.3f}, 3);
    Block(level.engine, level.root, "FrontRight", {1, 0, 2}, {3, 0, 2.3f}, 3);
    Block(level.engine, level.root, "Back", {-3, 0, 7.7f}, {3, 0, 8}, 3);
    Block(level.engine, level.root, "Left", {-3, 0, 2}, {-2.7f, 0, 8}, 3);
    Block(level.engine, level.root, "Right", {2.7f, 0, 2}, {3, 0, 8}, 3);
    const platform::NavGrid grid = level.Grid();
    const Vec3 inside{0, 0.2f, 5};
    EXPECT_TRUE(grid.IsWalkable(inside));
    EXPECT_FALSE(grid.IsWalkable({0, 3.2f, 5}));
    EXPECT_FLOAT_EQ(grid.NearestWalkable({0.1f, 1, 5.1f})->y, 0.2f);
    std::vector<Vec3> path;
    ASSERT_TRUE(grid.FindPath({0, 0, -4}, inside, path));
    EXPECT_FLOAT_EQ(path.back().y, 0.2f);
    EXPECT_GE(PathClearance(path, {-3, 0, 2}, {-1, 0, 2.3f}), kRadius - 0.01f);
    EXPECT_GE(PathClearance(path, {1, 0, 2}, {3, 0, 2.3f}), kRadius - 0.01f);
}

TEST(NavGrid, SlopesUpToTheSteepestAreWalkable) {
    for (float degrees : {20.0f, 60.0f}) {
        SCOPED_TRACE(degrees);
        Level level;
        engine::BoxCollider& ramp = Box(level.engine, level.root, "Ramp", {0, 1, 5}, {4, 0.2f, 6});
        ramp.transform().SetRotation(engine::Quat::Euler(-degrees, 0, 0));
        const platform::NavGrid grid = level.Grid();
        // The middle of the upper face, half the 0.2 thickness above the box's centre, turned
        // along with it. At 20 degrees it lies at about y = 1.09.
        const Vec3 top = ramp.transform().TransformPoint({0, 0.1f, 0});
        EXPECT_EQ(grid.IsWalkable(top), degrees <= 45);
    }
}

// Only what stands still and is solid shapes the ground: a wall of each other kind is walked through.
TEST(NavGrid, OnlyStaticSolidEnabledCollidersUnderTheRootCount) {
    struct Case {
        const char* name;
        bool blocks;
    };
    const Case cases[] = {{"solid", true},
                          {"trigger", false},
                          {"under a Rigidbody", false},
                          {"a walker", false},
                          {"disabled", false},
                          {"on a hidden object", false},
                          {"outside the root", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        // The name also selects the setup below, so changing a name in the table without its
        // comparison turns that case into a plain solid wall.
        const std::string kind = c.name;
        engine::GameObject* parent = kind == "outside the root" ? nullptr : level.root;
        // The wall itself gets no Rigidbody; having one on its parent is enough to leave it out.
        if (kind == "under a Rigidbody") {
            parent = &level.engine.CreateObject("Body", level.root);
            parent->AddComponent<engine::Rigidbody>();
        }
        if (kind == "a walker") {
            engine::GameObject& walker = level.engine.CreateObject("Walker", level.root);
            walker.transform.SetPosition({0, 1, 0});
            // Wider than the ground's half size of 10, so it would bar the way from side to side
            // if it counted.
            walker.AddComponent<engine::CharacterController>().radius = 12;
        } else {
            engine::BoxCollider& wall = Block(level.engine, parent, "Wall", {-10, 0, -0.5f}, {10, 0, 0.5f}, 3);
            wall.isTrigger = kind == "trigger";
            if (kind == "disabled") wall.SetEnabled(false);
            if (kind == "on a hidden object") wall.gameObject().SetActive(false);
        }
        const platform::NavGrid grid = level.Grid();
        EXPECT_EQ(grid.StraightWalk({0, 0, -5}, {0, 0, 5}), !c.blocks);
    }
}

TEST(NavGrid, NothingToStandOnAndSettingsOutOfRange) {
    engine::Engine engine;
    engine::GameObject& root = engine.CreateObject("Empty");
    const platform::NavGrid none = platform::NavGrid::Build(root);
    EXPECT_TRUE(none.empty());
    std::vector<Vec3> path{{1, 2, 3}};
    EXPECT_FALSE(none.FindPath({}, {1, 0, 1}, path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(none.NearestWalkable({}).has_value());
    EXPECT_FALSE(none.StraightWalk({}, {1, 0, 0}));
    EXPECT_FALSE(none.IsWalkable({}));

    Level level;
    platform::NavGridSettings odd;
    // Each of the three bad values gives way to its default rather than to the nearest allowed
    // one: a slope of 120 becomes 45. NaN compares false with everything, so a plain below-minimum
    // test would let it through.
    odd.cellSize = 0;
    odd.agentRadius = NAN;
    odd.maxSlope = 120;
    const platform::NavGrid grid = level.Grid(odd);
    EXPECT_FLOAT_EQ(grid.settings().cellSize, 0.5f);
    EXPECT_FLOAT_EQ(grid.settings().agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(grid.settings().maxSlope, 45);
    // One message for each replaced setting. The empty grid above belongs to another engine and
    // cannot add to this log.
    EXPECT_EQ(level.engine.log().Count("NavGrid: "), 3u);
    EXPECT_EQ(grid.width(), 40);
    EXPECT_FALSE(grid.NearestWalkable({NAN, 0, 0}).has_value());
    // The reach squared is beyond what a float can hold, yet the search must still find the ground
    // hundreds of units away.
    EXPECT_TRUE(grid.NearestWalkable({500, 0, 500}, 1e30f).has_value());
    EXPECT_FALSE(grid.FindPath({0, 0, 0}, {0, NAN, 0}, path));

    // Too many cells for the cap: coarser ones, still covering the whole ground.
    platform::NavGridSettings capped;
    // At a cell size of 0.5 the ground takes 40 * 40 = 1600 cells; 100 can cover it only with
    // cells at least 2 units wide.
    capped.maxCells = 100;
    const platform::NavGrid coarse = level.Grid(capped);
    EXPECT_LE(coarse.width() * coarse.depth(), 100);
    EXPECT_GE(coarse.width() * coarse.settings().cellSize, 20);
    EXPECT_TRUE(level.engine.log().Contains(engine::LogLevel::Warning, "cells made"));
    EXPECT_TRUE(coarse.FindPath({-8, 0, -8}, {8, 0, 8}, path));
}

TEST(NavSurface, BuildsAtStartIsFoundAndRebuildsWhenTheLevelChanges) {
    Level level;
    engine::BoxCollider& wall = Block(level.engine, level.root, "Wall", {-5, 0, -0.25f}, {5, 0, 0.25f}, 3);
    auto& surface = level.root->AddComponent<platform::NavSurface>();
    EXPECT_EQ(platform::NavSurface::Find(level.engine), &surface);
    // Find already returns the surface before it has a grid, so being found does not mean being
    // built; the first tick does that.
    EXPECT_FALSE(surface.built());
    level.engine.Tick(leveltest::kFrame);
    EXPECT_TRUE(surface.built());
    EXPECT_EQ(level.engine.log().Count("NavSurface: \"Level\" grid 40 x 40 cells"), 1u);
    std::vector<Vec3> path;
    ASSERT_TRUE(surface.grid().FindPath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_GT(path.size(), 2u);

    wall.gameObject().SetActive(false);
    // Takes in the level as it now stands: without the hidden wall the path shrinks to its start
    // and end.
    surface.Rebuild();
    ASSERT_TRUE(surface.grid().FindPath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.size(), 2u);

    // A surface on a hidden object is no longer found, although the component still exists.
    level.root->SetActive(false);
    EXPECT_EQ(platform::NavSurface::Find(level.engine), nullptr);
}

}  // namespace
