// A level file: read and checked, every problem reported, never a crash; a level with problems
// has no data and one without has some (a level of "MainGame 1" or, for the fixed kind, one of
// "MainGame"), never both.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scenes/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const scenes::level::LoadResult result =
        scenes::level::ParseLevel(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    const int kinds = int(result.level.has_value()) + int(result.fixed.has_value());
    if (kinds > 1 || (kinds == 1) == !result.problems.empty()) std::abort();
    return 0;
}
