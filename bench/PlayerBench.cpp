// Player benchmarks: one whole frame of the sandbox with the player walking, looking and
// shooting, and the gun's kind of ray cast against a thousand colliders. Allocations per
// iteration are reported beside the time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "bench/AllocCounter.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "player/FPSGun.h"
#include "scenes/PlayerRig.h"
#include "scenes/PlayerSandbox.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
// Frames before measuring: Start, the first switch and the first growth of every list.
constexpr int kWarmupFrames = 60;

// The player walks in a slow circle, drags the look area every frame and holds the shoot
// button; the gun never runs dry, so every half second a shot, its ray and an impact copy are
// part of the figure.
void BM_PlayerSandboxFrame(benchmark::State& state) {
    engine::Engine engine;
    scenes::RegisterPlayerSandbox(engine);
    engine.LoadSceneNow(0);
    engine::Input& input = engine.input();
    input.SetAxis("Vertical", 1);
    input.QueueTouch(0, engine::TouchPhase::Began, {1400, 500});
    input.QueuePointer(scenes::rig::kLookAreaName, true, {0, {1400, 500}});
    input.QueuePointer(scenes::rig::kShootButtonName, true, {1, {1720, 260}});
    for (int i = 0; i < kWarmupFrames; ++i) engine.Tick(kStep);
    engine.Find(scenes::rig::kGunName)->GetComponent<FPSGun>()->magazine = 1 << 30;

    long long frame = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        ++frame;
        // A small sideways wobble of the look finger: the body turns one way, then the other.
        float x = 1400 + 40 * std::sin(static_cast<float>(frame) * 0.05f);
        input.QueueTouch(0, engine::TouchPhase::Moved, {x, 500});
        engine.Tick(kStep);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(engine.FindWithTag("Player")->transform.position());
}
BENCHMARK(BM_PlayerSandboxFrame);

// A 10 x 10 x 10 block of boxes and a ray along its diagonal: several are hit, the nearest wins.
void BM_RaycastThousandColliders(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            for (int k = 0; k < 10; ++k) {
                engine::GameObject& o = engine.CreateObject("Box");
                o.transform.SetPosition({i * 3.0f, j * 3.0f, k * 3.0f});
                o.AddComponent<engine::BoxCollider>();
            }
    // A frame first, as a level has after its build: new colliders settle in at its contact step
    // (until then every query reads them all again, in case the build is still moving them).
    engine.Tick(kStep);
    const engine::Vec3 origin{-5, -5, -5};
    const engine::Vec3 direction{1, 1, 1};
    engine::RaycastHit hit;
    std::int64_t hits = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        hits += engine.physics().Raycast(origin, direction, hit, FPSGun::kRange, engine::Physics::kAllLayers);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs/ray"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
    if (hits != state.iterations()) state.SkipWithError("the ray missed the block");
}
BENCHMARK(BM_RaycastThousandColliders);

}  // namespace
