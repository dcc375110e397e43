// A store file as found on disk: whatever it holds, Open never throws, never reads out of
// bounds, and a store it accepted reads back the same after a save and a reopen.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/ProgressStore.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("horror-fuzz-store-" + std::to_string(::getpid()));
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder(), ec);
    std::ofstream(Folder() / engine::ProgressStore::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(Folder());
    // The keys the game reads first, in each type: a key of another type reads as zero.
    for (const char* key : {"chapter", "checkpoint", "volume", "LevelReached"}) {
        (void)store.GetInt(key);
        (void)store.GetFloat(key);
        (void)store.GetString(key);
    }
    store.SetString("fuzz", "written");
    if (!store.Save()) std::abort();
    engine::ProgressStore again(log);
    again.Open(Folder());
    if (again.GetString("fuzz") != "written") std::abort();
    return 0;
}
