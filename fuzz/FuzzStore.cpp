// A store file as found on disk: whatever it holds, Open never throws nor reads out of bounds,
// and what it loaded, saved again, reads back the same on the next start, bit for bit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "fuzz/Scratch.h"

namespace {

const std::filesystem::path& Folder() {
    static const fuzz::Scratch scratch("store");
    return scratch.path;
}

// Equal key for key and bit for bit: a float comes back with its exact pattern, NaNs included.
bool SameBits(const std::map<std::string, engine::ProgressStore::Value, std::less<>>& a,
              const std::map<std::string, engine::ProgressStore::Value, std::less<>>& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.index() != j->second.index()) return false;
        if (const float* f = std::get_if<float>(&i->second)) {
            if (std::memcmp(f, &std::get<float>(j->second), sizeof *f) != 0) return false;
        } else if (i->second != j->second) {
            return false;
        }
    }
    return true;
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
    if (!SameBits(store.Values(), again.Values())) std::abort();
    return 0;
}
