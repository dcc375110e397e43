#pragma once

#include <cstdint>

namespace engine {

// A slot index plus a generation. A freed slot bumps its generation, so a stale handle to a
// reused slot reads empty instead of reaching the new occupant. Generation 0 is never issued.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    friend bool operator==(Handle a, Handle b) = default;
};

}  // namespace engine
