// The killed-save soak: a child process saves the progress store over and over and is killed
// with SIGKILL at a pseudo-random moment, again and again; after each kill the store is opened as
// the next start of the game would open it. Counted: torn loads (a damaged file, or keys from two
// different saves), lost keys, and lost saves (the content of a save that had returned true
// gone). Usage: horror_soak [KILLS] [SEED]; exit 1 when anything was torn or lost.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/ProgressStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 12;
// About the time of one save here: the kills spread over whole saves and the gaps between them.
constexpr unsigned kMaxDelayMicros = 3000;

std::string Key(int k) { return "soak" + std::to_string(k); }

// Every key of a save holds a value made from the save's number, in one of the three types.
void WriteGeneration(engine::ProgressStore& store, std::int32_t generation) {
    store.SetInt("generation", generation);
    for (int k = 0; k < kKeys; ++k) {
        switch (k % 3) {
            case 0: store.SetInt(Key(k), generation * 7 + k); break;
            case 1: store.SetFloat(Key(k), static_cast<float>(generation) + static_cast<float>(k) / 8); break;
            default: store.SetString(Key(k), "g" + std::to_string(generation) + "-k" + std::to_string(k)); break;
        }
    }
}

enum class Found { Whole, Torn, LostKey };

Found Check(const engine::ProgressStore& store, std::int32_t generation) {
    if (!store.HasKey("generation")) return Found::LostKey;
    for (int k = 0; k < kKeys; ++k) {
        if (!store.HasKey(Key(k))) return Found::LostKey;
        bool same = true;
        switch (k % 3) {
            case 0: same = store.GetInt(Key(k)) == generation * 7 + k; break;
            case 1: same = store.GetFloat(Key(k)) == static_cast<float>(generation) + static_cast<float>(k) / 8; break;
            default:
                same = store.GetString(Key(k)) == "g" + std::to_string(generation) + "-k" + std::to_string(k);
                break;
        }
        if (!same) return Found::Torn;
    }
    return Found::Whole;
}

bool Troubled(const engine::Log& log) {
    return log.Contains(engine::LogLevel::Error, "") || log.Contains(engine::LogLevel::Warning, "");
}

// The child: opens the store as the game does at start-up and saves generation after
// generation, telling the parent each number once its save returned true.
[[noreturn]] void SaveForever(const fs::path& folder, int report) {
    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(folder);
    for (std::int32_t generation = store.GetInt("generation") + 1;; ++generation) {
        WriteGeneration(store, generation);
        if (!store.Save()) ::_exit(3);
        if (::write(report, &generation, sizeof generation) != sizeof generation) ::_exit(4);
    }
}

std::optional<long> Number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<long> kills = argc > 1 ? Number(argv[1]) : 10000;
    const std::optional<long> seedArg = argc > 2 ? Number(argv[2]) : 20240611;
    if (argc > 3 || !kills || !seedArg) {
        std::fprintf(stderr, "usage: horror_soak [KILLS] [SEED] (whole numbers, 0 or more)\n");
        return 2;
    }
    std::uint32_t seed = static_cast<std::uint32_t>(*seedArg);
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const fs::path folder = fs::temp_directory_path() / ("horror-soak-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);

    const auto start = std::chrono::steady_clock::now();
    long torn = 0, lostKeys = 0, lostSaves = 0, atLastSave = 0, inFlight = 0, saves = 0;
    std::int32_t loaded = 0;
    for (long round = 0; round < *kills; ++round) {
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        const pid_t child = ::fork();
        if (child < 0) return 1;
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(folder, fds[1]);
        }
        ::close(fds[1]);
        // No save or one completed first, then the kill a moment later: before, inside or after
        // the next save.
        std::int32_t reported = loaded;
        bool running = true;
        for (unsigned i = next() % 2; i > 0 && running; --i)
            running = ::read(fds[0], &reported, sizeof reported) == sizeof reported;
        if (running) ::usleep(next() % kMaxDelayMicros);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Saves reported before the kill landed still count as done.
        std::int32_t last = 0;
        while (::read(fds[0], &last, sizeof last) == sizeof last) reported = last;
        ::close(fds[0]);
        if (!WIFSIGNALED(status)) {
            std::fprintf(stderr, "soak: round %ld: the saving process stopped by itself (status %d)\n", round, status);
            return 1;
        }
        saves += reported - loaded;

        engine::Log log;
        engine::ProgressStore store(log);
        store.Open(folder);
        const std::int32_t generation = store.GetInt("generation");
        // Killed before the very first save: an empty store is what there is to find.
        const bool nothingYet = reported == 0 && !store.HasKey("generation");
        const Found found = nothingYet ? Found::Whole : Check(store, generation);
        if (Troubled(log) || found == Found::Torn) {
            ++torn;
            std::fprintf(stderr, "soak: round %ld: torn load\n", round);
        } else if (found == Found::LostKey) {
            ++lostKeys;
            std::fprintf(stderr, "soak: round %ld: a key is missing\n", round);
        } else if (generation < reported || generation > reported + 1) {
            ++lostSaves;
            std::fprintf(stderr, "soak: round %ld: loaded save %d, but save %d had completed\n", round, generation,
                         reported);
        } else {
            ++(generation == reported ? atLastSave : inFlight);
        }
        loaded = generation;
    }
    fs::remove_all(folder, ec);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "soak: %ld kills, %ld saves completed, in %.1f s: %ld torn loads, %ld lost keys, %ld lost saves; "
        "%ld loads found the last completed save, %ld the one in flight\n",
        *kills, saves, seconds, torn, lostKeys, lostSaves, atLastSave, inFlight);
    return torn + lostKeys + lostSaves == 0 ? 0 : 1;
}
