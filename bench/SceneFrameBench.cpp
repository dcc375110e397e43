// A whole level frame: a scene of the game built by its registered builder and ticked for a
// minute of play, with the mean and the 99th percentile of the frame times.
//
// HORROR_BENCH_SCENE names the scene (any name in the game's build order, or the player
// sandbox, the default); HORROR_BENCH_WARMUP_SECONDS sets how long it plays before the minute
// is measured (default 5), so whatever wakes on the way (enemies, routines) is awake by then.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/Engine.h"
#include "scenes/GameScenes.h"
#include "scenes/PlayerSandbox.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFrames = 3'600;

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

void BM_LevelFrame(benchmark::State& state) {
    const std::string scene = EnvOr("HORROR_BENCH_SCENE", scenes::sandbox::kSceneName);
    const double warmup = std::atof(EnvOr("HORROR_BENCH_WARMUP_SECONDS", "5").c_str());
    engine::Engine engine;
    scenes::RegisterGameScenes(engine);
    scenes::RegisterPlayerSandbox(engine);
    const int index = engine.SceneIndex(scene);
    if (index < 0) {
        const std::string message = "no scene named \"" + scene + "\" in the build order";
        state.SkipWithError(message.c_str());
        return;
    }
    engine.LoadSceneNow(index);
    for (int i = 0; i < static_cast<int>(warmup * 60); ++i) engine.Tick(kStep);

    std::vector<double> micros;
    micros.reserve(kFrames);
    bench::AllocationScope allocations;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.Tick(kStep);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.Count()) / frames;
    double sum = 0;
    for (double m : micros) sum += m;
    std::sort(micros.begin(), micros.end());
    state.counters["mean_us"] = sum / frames;
    state.counters["p99_us"] = micros[static_cast<std::size_t>(0.99 * static_cast<double>(micros.size() - 1))];
    state.counters["objects"] = static_cast<double>(engine.ObjectCount());
    state.counters["colliders"] = static_cast<double>(engine.physics().colliders().size());
    state.SetLabel(scene);
}
BENCHMARK(BM_LevelFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
