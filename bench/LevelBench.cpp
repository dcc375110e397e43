// The first level of "MainGame 1" as it plays at its busiest: one whole frame (every component,
// the physics of the player and three hunting enemies, timed routines, tweens) with the heap
// allocations it makes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/Engine.h"
#include "level/DuskmoorPlayerHealth.h"
#include "platform/EnemyAgent.h"
#include "scenes/GameScenes.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kWarmupFrames = 120;
// A minute of play, so the 99th percentile stands on 36 frames.
constexpr int kMeasuredFrames = 3'600;

// The player in the garden between the well and the house, walking a slow circle with his look
// finger moving; both enemy groups are out and after him. He cannot die here, so the enemies
// chase, plan their paths again and again and attack for as long as the benchmark runs.
void BM_FirstLevelFrameWithEnemiesAwake(benchmark::State& state) {
    engine::Engine engine;
    scenes::RegisterGameScenes(engine);
    engine.store().SetInt("LevelSelected", 0);
    engine.store().SetInt("FirstTime", 1);
    engine.LoadSceneNow(engine.SceneIndex(scenes::mainlevels::kSceneName));
    engine.Tick(kStep);
    engine::GameObject* body = engine.Find(scenes::rig::kBodyName);
    body->transform.SetPosition({94.5f, 1, 140});
    body->GetComponent<DuskmoorPlayerHealth>()->CurrentHealth = 1e9f;
    for (const char* group : {"RoadGhoul", "GardenGhouls"}) engine.FindIncludingInactive(group)->SetActive(true);
    engine.Tick(kStep);
    // A graze wakes every one of them, wherever it stands.
    for (const char* name : {"Ghoul", "GhoulWest", "GhoulEast"})
        engine.Find(name)->GetComponent<platform::EnemyAgent>()->TakeDamage(0, platform::DamageTarget::None, body, 0,
                                                                            false);

    engine::Input& input = engine.input();
    input.SetAxis("Vertical", 0.5f);
    input.QueueTouch(0, engine::TouchPhase::Began, {1400, 500});
    input.QueuePointer(scenes::rig::kLookAreaName, true, {0, {1400, 500}});
    for (int i = 0; i < kWarmupFrames; ++i) engine.Tick(kStep);

    long long frame = 0;
    std::vector<double> micros;
    micros.reserve(kMeasuredFrames);
    bench::AllocationScope allocations;
    for (auto _ : state) {
        ++frame;
        input.QueueTouch(0, engine::TouchPhase::Moved, {1400 + 30 * std::sin(static_cast<float>(frame) * 0.02f), 500});
        const auto start = std::chrono::steady_clock::now();
        engine.Tick(kStep);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
    int awake = 0;
    for (const char* name : {"Ghoul", "GhoulWest", "GhoulEast"})
        if (engine::GameObject* o = engine.Find(name))
            awake += o->GetComponent<platform::EnemyAgent>()->aware() ? 1 : 0;
    state.counters["enemies awake"] = awake;
    double sum = 0;
    for (double m : micros) sum += m;
    std::sort(micros.begin(), micros.end());
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["p99_us"] = micros[static_cast<std::size_t>(0.99 * static_cast<double>(micros.size() - 1))];
    if (engine.ActiveScene().name != scenes::mainlevels::kSceneName) state.SkipWithError("the level ended");
}
BENCHMARK(BM_FirstLevelFrameWithEnemiesAwake)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
