#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made through operator new anywhere in the process (the engine, the
// standard library, coroutine frames) since it started. AllocCounter.cpp replaces the global
// operator new and delete to count them; the count is atomic, so a worker thread that
// allocates is counted too, without a race.
std::uint64_t AllocationCount();
// Bytes asked for by those allocations.
std::uint64_t AllocatedBytes();

// Allocations made since this scope began.
class AllocationScope {
public:
    AllocationScope() : startCount_(AllocationCount()), startBytes_(AllocatedBytes()) {}
    std::uint64_t Count() const { return AllocationCount() - startCount_; }
    std::uint64_t Bytes() const { return AllocatedBytes() - startBytes_; }

private:
    std::uint64_t startCount_;
    std::uint64_t startBytes_;
};

}  // namespace bench
