// A level file of either kind: read and checked, every problem reported, never a crash; a level
// with problems has no data, and one without has exactly one kind of data.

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
