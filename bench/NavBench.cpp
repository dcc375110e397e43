// Navigation benchmarks: building the walkable grid of a 250 x 250 m level, shortest paths over
// it, and a frame of monsters hunting; each beside a plain C++ twin doing the same work without
// the engine (boxes stamped into a height array; a textbook A* over a bool array).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "platform/DamageRelay.h"
#include "platform/EnemyAgent.h"
#include "platform/NavGrid.h"

namespace {

using engine::Vec3;

constexpr float kLevelHalf = 125;
constexpr float kBlock = 25;  // a house and its yard
constexpr int kBlocks = 10;   // along each side

// A box of the level, as the plain twin sees it: axis-aligned, on the ground or above it.
struct Slab {
    Vec3 lo, hi;
};

// The benchmark level: flat ground with a house on every block (floor, ceiling, four walls, a
// door), a garden wall, crates and a short stair up to a terrace. About 1,500 boxes.
std::vector<Slab> LevelBoxes() {
    std::vector<Slab> boxes;
    boxes.push_back({{-kLevelHalf, -1, -kLevelHalf}, {kLevelHalf, 0, kLevelHalf}});
    auto add = [&boxes](float x0, float y0, float z0, float x1, float y1, float z1) {
        boxes.push_back({{x0, y0, z0}, {x1, y1, z1}});
    };
    for (int bz = 0; bz < kBlocks; ++bz)
        for (int bx = 0; bx < kBlocks; ++bx) {
            const float x = -kLevelHalf + static_cast<float>(bx) * kBlock + 4;
            const float z = -kLevelHalf + static_cast<float>(bz) * kBlock + 4;
            // The house: 10 x 8, walls 0.3 thick and 3 high, a 2 m door in the front.
            add(x, 0, z, x + 10, 0.2f, z + 8);
            add(x, 3, z, x + 10, 3.2f, z + 8);
            add(x, 0, z, x + 4, 3, z + 0.3f);
            add(x + 6, 0, z, x + 10, 3, z + 0.3f);
            add(x, 0, z + 7.7f, x + 10, 3, z + 8);
            add(x, 0, z, x + 0.3f, 3, z + 8);
            add(x + 9.7f, 0, z, x + 10, 3, z + 8);
            // The garden wall beside it, crates in the yard.
            add(x + 12, 0, z - 2, x + 12.4f, 2, z + 12);
            for (int c = 0; c < 3; ++c) {
                const float cx = x + 1 + 3 * static_cast<float>(c), cz = z + 11 + static_cast<float>((bx + c) % 3);
                add(cx, 0, cz, cx + 1, 1, cz + 1);
            }
            // A stair of three 0.25 steps up to a terrace behind the garden wall.
            for (int s = 0; s < 3; ++s)
                add(x + 14 + static_cast<float>(s), 0, z, x + 18, 0.25f * static_cast<float>(s + 1), z + 4);
        }
    return boxes;
}

struct Level {
    Level() {
        for (const Slab& s : LevelBoxes()) {
            engine::GameObject& o = engine.CreateObject("Box", root);
            o.transform.SetPosition((s.lo + s.hi) * 0.5f);
            o.AddComponent<engine::BoxCollider>().size = s.hi - s.lo;
        }
    }
    engine::Engine engine;
    engine::GameObject* root = &engine.CreateObject("Level");
};

// ---- Build ----

void BM_NavGridBuild250m(benchmark::State& state) {
    Level level;
    int walkable = 0;
    for (auto _ : state) {
        const platform::NavGrid grid = platform::NavGrid::Build(*level.root);
        walkable = grid.walkableCells();
        benchmark::DoNotOptimize(walkable);
    }
    state.counters["cells"] = 500.0 * 500.0;
    state.counters["walkable"] = walkable;
    state.counters["boxes"] = static_cast<double>(LevelBoxes().size());
}
BENCHMARK(BM_NavGridBuild250m)->Unit(benchmark::kMillisecond);

// The twin: every box stamped into a height array and a blocked array over the cells within the
// radius of its footprint, in plain loops, with what the engine's shapes, the bins, the slope
// test and the links add left out.
void BM_PlainTwinBuild250m(benchmark::State& state) {
    const std::vector<Slab> boxes = LevelBoxes();
    constexpr int kSide = 500;
    constexpr float kCell = 0.5f, kRadius = 0.4f, kStep = 0.3f, kHeight = 2;
    std::vector<float> ground(kSide * kSide);
    std::vector<float> ceiling(kSide * kSide);
    std::vector<std::uint8_t> walkable(kSide * kSide);
    int count = 0;
    for (auto _ : state) {
        std::fill(ground.begin(), ground.end(), -1e9f);
        std::fill(ceiling.begin(), ceiling.end(), 1e9f);
        auto range = [](float lo, float hi, int& first, int& last) {
            first = std::max(0, static_cast<int>(std::ceil((lo + kLevelHalf) / kCell - 0.5f)));
            last = std::min(kSide - 1, static_cast<int>(std::floor((hi + kLevelHalf) / kCell - 0.5f)));
        };
        // Tops standable from the ground first (the highest one within a step), then what hangs
        // over them within the radius.
        for (const Slab& b : boxes) {
            int x0, x1, z0, z1;
            range(b.lo.x, b.hi.x, x0, x1);
            range(b.lo.z, b.hi.z, z0, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    float& g = ground[z * kSide + x];
                    if (g < -1e8f || b.lo.y <= g + kStep) g = std::max(g, b.hi.y);
                }
        }
        for (const Slab& b : boxes) {
            int x0, x1, z0, z1;
            range(b.lo.x - kRadius, b.hi.x + kRadius, x0, x1);
            range(b.lo.z - kRadius, b.hi.z + kRadius, z0, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const float cx = -kLevelHalf + (static_cast<float>(x) + 0.5f) * kCell;
                    const float cz = -kLevelHalf + (static_cast<float>(z) + 0.5f) * kCell;
                    const float dx = std::max({b.lo.x - cx, 0.0f, cx - b.hi.x});
                    const float dz = std::max({b.lo.z - cz, 0.0f, cz - b.hi.z});
                    if (dx * dx + dz * dz >= kRadius * kRadius) continue;
                    const int c = z * kSide + x;
                    if (b.hi.y > ground[c] + kStep) ceiling[c] = std::min(ceiling[c], b.lo.y);
                }
        }
        count = 0;
        for (int c = 0; c < kSide * kSide; ++c) {
            walkable[c] = ground[c] > -1e8f && ceiling[c] - ground[c] >= kHeight;
            count += walkable[c];
        }
        benchmark::DoNotOptimize(walkable.data());
    }
    state.counters["walkable"] = count;
}
BENCHMARK(BM_PlainTwinBuild250m)->Unit(benchmark::kMillisecond);

// ---- Paths ----

// Street corners and house interiors across the level, paired up: walks of 10 to 300 m, most
// of them round houses and walls, some through doors and up stairs.
std::vector<std::pair<Vec3, Vec3>> Trips(const platform::NavGrid& grid) {
    std::vector<std::pair<Vec3, Vec3>> trips;
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    auto place = [&](int bx, int bz, bool inside) {
        const float x = -kLevelHalf + static_cast<float>(bx) * kBlock + (inside ? 9 : 2);
        const float z = -kLevelHalf + static_cast<float>(bz) * kBlock + (inside ? 6 : 2);
        return grid.NearestWalkable({x, 0, z}).value_or(Vec3{x, 0, z});
    };
    while (trips.size() < 64) {
        const int ax = next(kBlocks), az = next(kBlocks);
        // Mostly a few blocks away, as a monster's chase or the bot's next checkpoint would be.
        const int bx = std::clamp(ax + next(7) - 3, 0, kBlocks - 1), bz = std::clamp(az + next(7) - 3, 0, kBlocks - 1);
        trips.emplace_back(place(ax, az, next(3) == 0), place(bx, bz, next(3) == 0));
    }
    return trips;
}

void BM_NavGridFindPath(benchmark::State& state) {
    Level level;
    const platform::NavGrid grid = platform::NavGrid::Build(*level.root);
    const auto trips = Trips(grid);
    std::vector<Vec3> path;
    path.reserve(64);
    for (const auto& [a, b] : trips) grid.FindPath(a, b, path);  // the scratch grows here
    std::size_t i = 0, found = 0, corners = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        const auto& [a, b] = trips[i++ % trips.size()];
        found += grid.FindPath(a, b, path);
        corners += path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
    state.counters["allocs/path"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NavGridFindPath)->Unit(benchmark::kMicrosecond);

// The same trips with a textbook A*: a bool per cell, eight neighbours (no corner cutting),
// octile distance, fresh arrays and a std::priority_queue for every search, no straightening.
class PlainAStar {
public:
    explicit PlainAStar(const platform::NavGrid& grid) : width_(grid.width()), depth_(grid.depth()) {
        open_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_));
        for (int z = 0; z < depth_; ++z)
            for (int x = 0; x < width_; ++x) open_[z * width_ + x] = grid.CellWalkable(x, z);
        origin_ = grid.origin();
        cell_ = grid.settings().cellSize;
    }
    int Cell(Vec3 p) const {
        return static_cast<int>((p.z - origin_.z) / cell_) * width_ + static_cast<int>((p.x - origin_.x) / cell_);
    }
    // The number of cells on the path, 0 when there is none.
    int Search(int start, int goal) const {
        const std::size_t n = open_.size();
        std::vector<float> g(n, 1e30f);
        std::vector<int> parent(n, -1);
        std::vector<bool> closed(n, false);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        const int gx = goal % width_, gz = goal / width_;
        auto h = [&](int c) {
            const float dx = static_cast<float>(std::abs(c % width_ - gx)),
                        dz = static_cast<float>(std::abs(c / width_ - gz));
            return dx + dz + (1.41421356f - 2) * std::min(dx, dz);
        };
        g[start] = 0;
        queue.push({h(start), start});
        while (!queue.empty()) {
            const int c = queue.top().second;
            queue.pop();
            if (closed[c]) continue;
            closed[c] = true;
            if (c == goal) {
                int cells = 1;
                for (int at = goal; at != start; at = parent[at]) ++cells;
                return cells;
            }
            const int x = c % width_, z = c / width_;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dz == 0) continue;
                    const int nx = x + dx, nz = z + dz;
                    if (nx < 0 || nz < 0 || nx >= width_ || nz >= depth_ || !open_[nz * width_ + nx]) continue;
                    if (dx != 0 && dz != 0 && (!open_[z * width_ + nx] || !open_[nz * width_ + x])) continue;
                    const int next = nz * width_ + nx;
                    const float cost = g[c] + (dx != 0 && dz != 0 ? 1.41421356f : 1);
                    if (cost >= g[next]) continue;
                    g[next] = cost;
                    parent[next] = c;
                    queue.push({cost + h(next), next});
                }
        }
        return 0;
    }

private:
    int width_, depth_;
    Vec3 origin_;
    float cell_;
    std::vector<bool> open_;
};

void BM_PlainTwinAStar(benchmark::State& state) {
    Level level;
    const platform::NavGrid grid = platform::NavGrid::Build(*level.root);
    const auto trips = Trips(grid);
    const PlainAStar plain(grid);
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto& [a, b] = trips[i++ % trips.size()];
        const int cells = plain.Search(plain.Cell(a), plain.Cell(b));
        found += cells > 0;
        benchmark::DoNotOptimize(cells);
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainTwinAStar)->Unit(benchmark::kMicrosecond);

// Into a house with no door, from across the level: known at once from the regions, where a
// search would have to visit every cell it can reach first.
void BM_NavGridFindPathUnreachable(benchmark::State& state) {
    Level level;
    engine::GameObject& door = level.engine.CreateObject("Door", level.root);
    door.transform.SetPosition({-kLevelHalf + 9, 1.5f, -kLevelHalf + 4.15f});
    door.AddComponent<engine::BoxCollider>().size = {2, 3, 0.3f};
    const platform::NavGrid grid = platform::NavGrid::Build(*level.root);
    std::vector<Vec3> path;
    const Vec3 inside{-kLevelHalf + 9, 0.2f, -kLevelHalf + 8}, outside{kLevelHalf - 20, 0, kLevelHalf - 20};
    for (auto _ : state) benchmark::DoNotOptimize(grid.FindPath(outside, inside, path));
    if (grid.FindPath(outside, inside, path)) state.SkipWithError("the closed house was reached");
}
BENCHMARK(BM_NavGridFindPathUnreachable)->Unit(benchmark::kMicrosecond);

// ---- Monsters ----

// A 60 x 60 m yard with 100 crates, for the monsters' frame in a small level.
std::vector<Slab> YardBoxes() {
    std::vector<Slab> boxes{{{-30, -1, -30}, {30, 0, 30}}};
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const float x = -25.75f + 5.5f * static_cast<float>(i), z = -25.75f + 5.5f * static_cast<float>(j);
            boxes.push_back({{x, 0, z}, {x + 1.5f, 1.5f, z + 1.5f}});
        }
    return boxes;
}

// One frame of ten monsters hunting a player who circles round them: senses (a ray each),
// paths over the NavSurface every half second, moves with their controllers, attacks. In the
// yard (argument 0) and in the 250 m town of about 1,400 boxes (argument 1), where the engine's
// physics, which tests every collider for every move and contact, shows its cost.
void BM_TenMonstersHuntFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject& level = engine.CreateObject("Level");
    for (const Slab& s : state.range(0) == 0 ? YardBoxes() : LevelBoxes()) {
        engine::GameObject& o = engine.CreateObject("Box", &level);
        o.transform.SetPosition((s.lo + s.hi) * 0.5f);
        o.AddComponent<engine::BoxCollider>().size = s.hi - s.lo;
    }
    level.AddComponent<platform::NavSurface>();
    // In the town, a street crossing between four houses.
    const Vec3 middle =
        state.range(0) == 0 ? Vec3{} : Vec3{-kLevelHalf + 5 * kBlock + 1, 0, -kLevelHalf + 5 * kBlock + 1};
    engine::GameObject& player = engine.CreateObject("Player");
    player.tag = "Player";
    player.transform.SetPosition(middle + Vec3{0, 1, 0});
    player.AddComponent<engine::CharacterController>().radius = 0.4f;
    auto& relay = player.AddComponent<platform::DamageRelay>();
    relay.damagePlayer = [](int) {};
    relay.currentHealth = [] { return 100.0f; };
    for (int i = 0; i < 10; ++i) {
        engine::GameObject& o = engine.CreateObject("Monster " + std::to_string(i));
        const float angle = static_cast<float>(i) * 0.628f;
        o.transform.SetPosition(middle + Vec3{20 * std::cos(angle), 1, 20 * std::sin(angle)});
        o.AddComponent<engine::CharacterController>().radius = 0.4f;
        o.AddComponent<platform::EnemyAgent>().sightRange = 40;
    }
    platform::MakeNoise(engine, middle, 40);
    long long frame = 0;
    auto tick = [&] {
        // The player walks a slow circle, so the chase never settles.
        const float t = static_cast<float>(frame++) / 60.0f;
        player.transform.SetPosition(middle + Vec3{6 * std::cos(t * 0.4f), 1, 6 * std::sin(t * 0.4f)});
        engine.Tick(1.0 / 60);
    };
    for (int i = 0; i < 120; ++i) tick();
    bench::AllocationScope allocations;
    for (auto _ : state) tick();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TenMonstersHuntFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
