// The largest fixed level of "MainGame" at its busiest: one whole frame (every component, the
// physics, the routines) with its six monsters chasing the player, and the heap allocations it
// makes; beside a plain C++ twin that does the monsters' part of the work alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/AllocCounter.h"
#include "enemies/Enemy2Movement.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "level/GameManager.h"
#include "scenes/GameScenes.h"
#include "scenes/MainGame.h"
#include "scenes/PlayerRig.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kWarmupFrames = 120;
constexpr int kBiggestLevel = 3;
// The player runs a circle round the pack, a little faster than they run: they chase for as
// long as the benchmark runs and never catch him.
constexpr float kCircleX = 44;
constexpr float kCircleZ = 143;
constexpr float kCircleRadius = 18;
constexpr float kCircleSpeed = 7;

engine::Vec3 OnCircle(long long frame) {
    const float angle = static_cast<float>(frame) * static_cast<float>(kStep) * kCircleSpeed / kCircleRadius;
    return {kCircleX + kCircleRadius * std::cos(angle), 1, kCircleZ + kCircleRadius * std::sin(angle)};
}

int Chasing(engine::Engine& engine) {
    int n = 0;
    if (engine::GameObject* monsters = engine.Find("Level3")->FindChild(scenes::fixedlevels::kMonstersName))
        for (engine::GameObject* m : monsters->children())
            n += m->GetComponent<engine::Animation>()->IsPlaying(Enemy2Movement::kRunClip) ? 1 : 0;
    return n;
}

void BM_CemeteryFrameWithEveryMonsterChasing(benchmark::State& state) {
    engine::Engine engine;
    auto levels = std::make_shared<const scenes::level::LevelSet>();
    auto fixed = std::make_shared<const scenes::level::FixedLevelSet>(
        scenes::level::LoadFixedLevelSet(scenes::level::DefaultContentDir()));
    scenes::RegisterGameScenes(engine, levels, {fixed, kBiggestLevel});
    engine.store().SetInt("FirstPlay", 1);
    engine.LoadSceneNow(engine.SceneIndex(scenes::fixedlevels::kSceneName));
    engine.Tick(kStep);
    engine::GameObject* body = engine.Find(scenes::rig::kBodyName);
    long long frame = 0;
    body->transform.SetPosition(OnCircle(frame));
    // The night turns: every monster wakes and comes.
    GameManager::Find(engine)->timerEndAttack = true;
    auto tick = [&] {
        body->transform.SetPosition(OnCircle(++frame));
        engine.Tick(kStep);
    };
    for (int i = 0; i < kWarmupFrames; ++i) tick();

    bench::AllocationScope allocations;
    for (auto _ : state) tick();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
    state.counters["monsters chasing"] = Chasing(engine);
    if (engine.ActiveScene().name != scenes::fixedlevels::kSceneName) state.SkipWithError("the level ended");
}
BENCHMARK(BM_CemeteryFrameWithEveryMonsterChasing)->Unit(benchmark::kMicrosecond);

// The twin: the six monsters' chase of the same circle in plain structs: the distance, the turn to
// face him and the step toward him, with the same rules; no engine, no other component.
struct PlainMonster {
    engine::Vec3 position;
    engine::Quat rotation;
};

void BM_PlainTwinSixMonstersChase(benchmark::State& state) {
    const engine::Vec3 pack[] = {{38, 1.1f, 132}, {50, 1.1f, 134}, {42, 1.1f, 144},
                                 {54, 1.1f, 146}, {46, 1.1f, 154}, {34, 1.1f, 150}};
    std::vector<PlainMonster> monsters;
    for (const engine::Vec3& p : pack) monsters.push_back({p, {}});
    const float step = 5 * static_cast<float>(kStep);
    long long frame = 0;
    auto tick = [&] {
        const engine::Vec3 player = OnCircle(++frame);
        for (PlainMonster& m : monsters) {
            const engine::Vec3 way = player - m.position;
            const float d = way.Length();
            if (d <= 5 || d > 30) continue;
            m.rotation = engine::Quat::LookRotation(way);
            m.position = d <= step ? player : m.position + way * (step / d);
        }
    };
    for (int i = 0; i < kWarmupFrames; ++i) tick();
    bench::AllocationScope allocations;
    for (auto _ : state) {
        tick();
        benchmark::DoNotOptimize(monsters.data());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlainTwinSixMonstersChase)->Unit(benchmark::kMicrosecond);

}  // namespace
