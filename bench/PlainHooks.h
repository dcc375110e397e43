#pragma once

#include <cstdint>
#include <memory>

namespace bench {

// The plain C++ twin of a component with Update and LateUpdate: an object behind two virtual
// calls. Its class lives in PlainHooks.cpp, out of the loop's sight, as a game component's class
// is out of the engine's: the compiler cannot turn the calls into direct ones (or inline them)
// in one loop and not in the other.
class PlainHooks {
public:
    virtual ~PlainHooks() = default;
    virtual void Update() = 0;
    virtual void LateUpdate() = 0;
    // Calls so far, to check every object was reached.
    virtual std::uint64_t Calls() const = 0;
};

std::unique_ptr<PlainHooks> MakePlainTicker();

}  // namespace bench
