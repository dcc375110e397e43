// Saving the progress store, with the heap allocations one save makes.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/AllocCounter.h"
#include "engine/ProgressStore.h"

namespace {

// A save at a checkpoint: 100 keys of mixed types, one of them changed since the last save.
// Wall time, since nearly all of it is spent waiting for the disk to confirm the flushes.
void BM_Save100Keys(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("horror-store-bench-" + std::to_string(::getpid()));
    {
        engine::Log log;
        engine::ProgressStore store(log);
        store.Open(folder);
        for (int i = 0; i < 100; ++i) {
            const std::string key = "level" + std::to_string(i / 10) + ".room" + std::to_string(i % 10);
            switch (i % 3) {
                case 0: store.SetInt(key + ".visits", i * 7); break;
                case 1: store.SetFloat(key + ".fear", static_cast<float>(i) * 0.37f); break;
                default: store.SetString(key + ".note", "the door at the end of corridor " + std::to_string(i)); break;
            }
        }
        int visits = 0;
        const bench::AllocationScope allocations;
        for (auto _ : state) {
            store.SetInt("level0.room0.visits", ++visits);
            if (!store.Save()) {
                state.SkipWithError("save failed");
                break;
            }
        }
        const auto saves = static_cast<double>(state.iterations());
        state.counters["allocsPerSave"] = static_cast<double>(allocations.Count()) / saves;
        state.counters["bytesPerSave"] = static_cast<double>(allocations.Bytes()) / saves;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_Save100Keys)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
