// Physics benchmarks in a hall of 1,000 colliders: a floor and a grid of pillars, with a walker
// on a lane between them. The gun's kind of ray, a character controller's move, and whole
// frames with enemies walking (contacts and all); the ray has its brute-force twin beside it,
// every pillar tested in a plain loop.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Geometry.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kColliders = 1'000;
constexpr int kGrid = 32;         // pillars per row; 999 of the 32 x 32 are placed
constexpr float kSpacing = 3.0f;  // metres between pillar centres
constexpr float kEyeHeight = 1.6f;
constexpr int kRays = 64;  // directions the rays cycle through

engine::Vec3 PillarAt(int i) {
    const int row = i / kGrid, column = i % kGrid;
    return {(static_cast<float>(column) + 0.5f) * kSpacing, 1.5f, (static_cast<float>(row) + 0.5f) * kSpacing};
}

// The floor and 999 pillars, 0.6 x 3 x 0.6, every one a static box.
void BuildHall(engine::Engine& engine) {
    engine::GameObject& floor = engine.CreateObject("Floor");
    floor.transform.localPosition = {kGrid * kSpacing * 0.5f, -0.5f, kGrid * kSpacing * 0.5f};
    floor.AddComponent<engine::BoxCollider>().size = {kGrid * kSpacing, 1, kGrid * kSpacing};
    for (int i = 0; i < kColliders - 1; ++i) {
        engine::GameObject& pillar = engine.CreateObject("Pillar " + std::to_string(i));
        pillar.transform.localPosition = PillarAt(i);
        pillar.AddComponent<engine::BoxCollider>().size = {0.6f, 3, 0.6f};
    }
}

// Level rays: from the lanes between the pillars at eye height, in directions all round.
struct Ray {
    engine::Vec3 origin, direction;
};
std::vector<Ray> LevelRays() {
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i) {
        const float angle = static_cast<float>(i) * 2.399963f;  // the golden angle: no two alike
        const int lane = 1 + i % (kGrid - 2);
        rays.push_back({{lane * kSpacing, kEyeHeight, (1 + (i * 7) % (kGrid - 2)) * kSpacing},
                        {std::cos(angle), -0.05f, std::sin(angle)}});
    }
    return rays;
}

constexpr float kRange = 100;

void BM_RaycastInHall(benchmark::State& state) {
    engine::Engine engine;
    BuildHall(engine);
    engine.Tick(kStep);
    const std::vector<Ray> rays = LevelRays();
    engine::RaycastHit hit;
    std::int64_t hits = 0;
    std::size_t next = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        const Ray& r = rays[next++ % rays.size()];
        hits += engine.physics().Raycast(r.origin, r.direction, hit, kRange, engine::Physics::kAllLayers);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs_per_ray"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastInHall)->Unit(benchmark::kMicrosecond);

// The plain twin: the same rays against the same boxes, every box tried in a plain loop.
void BM_RaycastInHallPlain(benchmark::State& state) {
    std::vector<engine::geometry::Box> boxes;
    boxes.push_back({{kGrid * kSpacing * 0.5f, -0.5f, kGrid * kSpacing * 0.5f},
                     {},
                     {kGrid * kSpacing * 0.5f, 0.5f, kGrid * kSpacing * 0.5f}});
    for (int i = 0; i < kColliders - 1; ++i) boxes.push_back({PillarAt(i), {}, {0.3f, 1.5f, 0.3f}});
    const std::vector<Ray> rays = LevelRays();
    std::int64_t hits = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const Ray& r = rays[next++ % rays.size()];
        const engine::Vec3 dir = r.direction.Normalized();
        float best = kRange;
        bool found = false;
        for (const auto& box : boxes) {
            auto h = engine::geometry::Raycast(r.origin, dir, box);
            if (h && h->distance <= best) {
                best = h->distance;
                found = true;
            }
        }
        hits += found;
        benchmark::DoNotOptimize(best);
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastInHallPlain)->Unit(benchmark::kMicrosecond);

// A closest-hit ray in a square of `boxes` cubes, 1 m each and 3 m apart, among the gun's kinds of
// ray: along the middle row and the middle column from outside the square (the first cube of the
// line is hit, every other one lies on the ray further on), down onto the middle cube from high
// above, and across the diagonal. Beside it the twin: every cube tested in a plain loop.
std::vector<engine::Vec3> SquareOfCubes(int boxes) {
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(boxes))));
    std::vector<engine::Vec3> centres;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) centres.push_back({static_cast<float>(i) * 3, 0.5f, static_cast<float>(j) * 3});
    return centres;
}
std::vector<Ray> RaysIntoSquare(int boxes) {
    const float side = std::round(std::sqrt(static_cast<float>(boxes)));
    const float middle = std::floor(side / 2) * 3;
    const float far = side * 3 + 10;
    return {{{-10, 0.5f, middle}, {1, 0, 0}},
            {{middle, 0.5f, -10}, {0, 0, 1}},
            {{middle, 50, middle}, {0, -1, 0}},
            {{-10, 0.5f, -10}, {far + 10, 0, far + 10}}};
}

void BM_ClosestHitAmongBoxes(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    engine::Engine engine;
    for (const engine::Vec3& centre : SquareOfCubes(boxes)) {
        engine::GameObject& o = engine.CreateObject("Cube");
        o.transform.localPosition = centre;
        o.AddComponent<engine::BoxCollider>();
    }
    engine.Tick(kStep);
    const std::vector<Ray> rays = RaysIntoSquare(boxes);
    engine::RaycastHit hit;
    std::int64_t hits = 0;
    std::size_t next = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        const Ray& r = rays[next++ % rays.size()];
        hits += engine.physics().Raycast(r.origin, r.direction, hit, kRange * 10, engine::Physics::kAllLayers);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs_per_ray"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    if (hits != state.iterations()) state.SkipWithError("a ray missed the square");
}
BENCHMARK(BM_ClosestHitAmongBoxes)->ArgName("boxes")->Arg(9)->Arg(1'024)->Arg(10'000)->Unit(benchmark::kNanosecond);

void BM_ClosestHitAmongBoxesPlain(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    std::vector<engine::geometry::Box> cubes;
    for (const engine::Vec3& centre : SquareOfCubes(boxes)) cubes.push_back({centre, {}, {0.5f, 0.5f, 0.5f}});
    const std::vector<Ray> rays = RaysIntoSquare(boxes);
    std::int64_t hits = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const Ray& r = rays[next++ % rays.size()];
        const engine::Vec3 dir = r.direction.Normalized();
        float best = kRange * 10;
        bool found = false;
        for (const auto& cube : cubes) {
            auto h = engine::geometry::Raycast(r.origin, dir, cube);
            if (h && h->distance <= best) {
                best = h->distance;
                found = true;
            }
        }
        hits += found;
        benchmark::DoNotOptimize(best);
    }
    if (hits != state.iterations()) state.SkipWithError("a ray missed the square");
}
BENCHMARK(BM_ClosestHitAmongBoxesPlain)
    ->ArgName("boxes")
    ->Arg(9)
    ->Arg(1'024)
    ->Arg(10'000)
    ->Unit(benchmark::kNanosecond);

// A walker going up and down a lane at running speed, pressed to the floor and brushing a row
// of pillars: one iteration is one Move.
void BM_ControllerMoveInHall(benchmark::State& state) {
    engine::Engine engine;
    BuildHall(engine);
    engine::GameObject& body = engine.CreateObject("Walker");
    // Beside the first row of pillars (faces at x = 1.8), leaning into it: it scrapes along each
    // pillar it passes.
    body.transform.localPosition = {2.2f, 1.0f, kSpacing};
    auto& controller = body.AddComponent<engine::CharacterController>();
    controller.radius = 0.4f;
    controller.height = 1.8f;
    engine.Tick(kStep);
    for (int i = 0; i < 10; ++i) controller.Move({0, -0.05f, 0});  // down onto the floor
    const float speed = 4.0f / 60;
    int frame = 0;
    std::int64_t touched = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        const float dir = (frame++ / 600) % 2 == 0 ? 1.0f : -1.0f;
        // Leaning left until it rubs the row, never so far it slips between two pillars.
        const float lean = body.transform.localPosition.x > 2.15f ? -0.01f : 0;
        touched += controller.Move({lean, -0.05f, speed * dir});
    }
    state.counters["allocs_per_move"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    state.counters["grounded"] = controller.isGrounded();
    if (touched == 0) state.SkipWithError("the walker never touched the floor");
}
BENCHMARK(BM_ControllerMoveInHall)->Unit(benchmark::kMicrosecond);

// Walks its controller round a small circle, as an awake enemy does.
class Pacer final : public engine::Component {
public:
    float phase = 0;

protected:
    void Update() override {
        phase += 2.0f * engine().time().deltaTime;
        auto* controller = GetComponent<engine::CharacterController>();
        controller->Move(engine::Vec3{std::cos(phase), -1, std::sin(phase)} * (2.0f / 60));
    }
};

// Whole frames in the hall with `enemies` walkers, each with a trigger volume around it (what
// an enemy's senses are), and a second moving body beside it (a kinematic Rigidbody): the sync
// of every moving collider, the contact step and the moves.
void BM_HallFrame(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    engine::Engine engine;
    BuildHall(engine);
    for (int i = 0; i < enemies; ++i) {
        engine::GameObject& enemy = engine.CreateObject("Enemy " + std::to_string(i));
        const int row = i / 30, column = i % 30;
        enemy.transform.localPosition = {static_cast<float>(1 + column) * kSpacing, 1.0f,
                                         static_cast<float>(1 + row) * kSpacing};
        auto& controller = enemy.AddComponent<engine::CharacterController>();
        controller.radius = 0.4f;
        controller.height = 1.8f;
        enemy.AddComponent<Pacer>().phase = static_cast<float>(i);
        engine::GameObject& senses = engine.CreateObject("Senses", &enemy);
        auto& volume = senses.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 2;
        engine::GameObject& prop = engine.CreateObject("Lantern " + std::to_string(i));
        prop.AddComponent<engine::Rigidbody>();
        prop.AddComponent<engine::SphereCollider>().radius = 0.2f;
        prop.transform.localPosition = enemy.transform.localPosition + engine::Vec3{0.9f, 0.5f, 0};
    }
    for (int i = 0; i < 8; ++i) engine.Tick(kStep);
    bench::AllocationScope allocations;
    for (auto _ : state) engine.Tick(kStep);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HallFrame)->ArgName("enemies")->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
