// Saving the progress store, with the heap allocations one save makes, beside the plain C++ twin
// that writes the same bytes durably by hand; and what a save in the background costs the main
// thread, beside a twin that hands the same bytes to a thread of its own.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "bench/AllocCounter.h"
#include "engine/ProgressStore.h"

namespace {

namespace fs = std::filesystem;

// A folder of the benchmark's own, removed when it ends.
class BenchFolder {
public:
    explicit BenchFolder(const char* what)
        : path_(fs::temp_directory_path() / ("horror-" + std::string(what) + "-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Keys of mixed types, as a game's progress has them: visits, fear levels and notes per room.
void Fill(engine::ProgressStore& store, int keys) {
    for (int i = 0; i < keys; ++i) {
        const std::string key = "level" + std::to_string(i / 10) + ".room" + std::to_string(i % 10);
        switch (i % 3) {
            case 0: store.SetInt(key + ".visits", i * 7); break;
            case 1: store.SetFloat(key + ".fear", static_cast<float>(i) * 0.37f); break;
            default: store.SetString(key + ".note", "the door at the end of corridor " + std::to_string(i)); break;
        }
    }
}

// The bytes of a store of `keys` keys as the store saves it, for the twins to write.
std::string StoreBytes(const fs::path& folder, int keys) {
    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(folder);
    Fill(store, keys);
    store.Save();
    std::ifstream in(store.FilePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A save at a checkpoint: `keys` keys, one of them changed since the last save. Wall time, since
// most of it is spent waiting for the disk to confirm the flushes.
void BM_Save(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const BenchFolder folder("store-bench");
    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(folder.path());
    Fill(store, keys);
    store.Save();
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
    state.counters["allocs_per_save"] = static_cast<double>(allocations.Count()) / saves;
    state.counters["bytes_per_save"] = static_cast<double>(allocations.Bytes()) / saves;
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(store.FilePath()));
}
BENCHMARK(BM_Save)->ArgName("keys")->Arg(10)->Arg(100)->Arg(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The plain C++ twin: the bytes of the same store written to a temporary file, flushed, renamed
// over the file and the folder flushed: what a durable save cannot do without.
void BM_SavePlain(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const BenchFolder folder("store-plain-bench");
    const std::string bytes = StoreBytes(folder.path(), keys);
    const std::string file = (folder.path() / "plain.store").string();
    const std::string temp = file + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                        ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        const int dir = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool renamed = ok && ::rename(temp.c_str(), file.c_str()) == 0 && dir >= 0 && ::fsync(dir) == 0;
        if (dir >= 0) ::close(dir);
        if (!renamed) {
            state.SkipWithError("the plain write failed");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SavePlain)->ArgName("keys")->Arg(10)->Arg(100)->Arg(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A save as the game makes it, in the background: what the main thread spends on one (the bytes
// made and handed to the writer thread), with saves coalescing while the writer is at the disk.
void BM_SaveInBackground(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const BenchFolder folder("store-background-bench");
    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(folder.path());
    Fill(store, keys);
    store.Save();
    const int writesBefore = store.WriteCount();
    int visits = 0;
    // Counted on every thread: the writer's part is in it too.
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        store.SetInt("level0.room0.visits", ++visits);
        if (!store.SaveInBackground()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    // Past the loop the clock has stopped: the writes still under way are not the main thread's.
    store.Flush();
    const auto saves = static_cast<double>(state.iterations());
    state.counters["writes_per_save"] = static_cast<double>(store.WriteCount() - writesBefore) / saves;
    state.counters["allocs_per_save"] = static_cast<double>(allocations.Count()) / saves;
}
BENCHMARK(BM_SaveInBackground)->ArgName("keys")->Arg(10)->Arg(100)->Arg(1'000)->Unit(benchmark::kMicrosecond);

// The plain C++ twin: the same bytes copied into a slot that a thread of its own writes durably,
// a newer copy replacing one not yet taken.
void BM_SaveInBackgroundPlain(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const BenchFolder folder("store-background-plain-bench");
    const std::string bytes = StoreBytes(folder.path(), keys);
    const std::string file = (folder.path() / "plain.store").string();
    const std::string temp = file + ".tmp";
    std::mutex mutex;
    std::condition_variable wake;
    std::string slot, writing;
    bool waiting = false, stop = false;
    long writes = 0;
    std::thread writer([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || waiting; });
            if (!waiting) return;
            std::swap(slot, writing);
            waiting = false;
            lock.unlock();
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) {
                (void)!::write(fd, writing.data(), writing.size());
                ::fsync(fd);
                ::close(fd);
                ::rename(temp.c_str(), file.c_str());
            }
            lock.lock();
            ++writes;
        }
    });
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            slot.assign(bytes);
            waiting = true;
        }
        wake.notify_one();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_one();
    writer.join();
    state.counters["writes_per_save"] = static_cast<double>(writes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SaveInBackgroundPlain)->ArgName("keys")->Arg(10)->Arg(100)->Arg(1'000)->Unit(benchmark::kMicrosecond);

}  // namespace
