/*
 * Serves small requests from per-size classes, each with a list of freed blocks and an uncut slab
 * remainder. Allocate tries the list first, then the remainder, then a new slab; Free pushes onto
 * the list. Both must pick the same route and class from the size, since a block carries no
 * header. One mutex guards all classes.
 */
#include "engine/SlabPool.h"

#include <array>
#include <mutex>
#include <new>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 8;
constexpr std::size_t kClasses = SlabPool::kMaxBlock / kGrain;
constexpr std::size_t kSlabBytes = 64 * 1024;

// The link overwrites the freed block's own first bytes, so the smallest block must have room for
// a pointer.
struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* next = nullptr;  // the untouched rest of the newest slab
    char* end = nullptr;
};

struct Pools {
    std::mutex mutex;
    std::array<SizeClass, kClasses> classes;
};

Pools& ThePools() {
    // Never destroyed: a component freed during static destruction still finds its pool.
    static Pools* pools = new Pools;
    return *pools;
}

// Rounds up: 20 bytes give 27 / 8 - 1 = 2, the 24-byte class. Zero would wrap around, so callers
// raise it to 1 first.
std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* SlabPool::Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (!kPooled || size > kMaxBlock) return ::operator new(size);
    const std::size_t index = ClassOf(size);
    const std::size_t block = (index + 1) * kGrain;
    Pools& pools = ThePools();
    std::lock_guard lock(pools.mutex);
    SizeClass& c = pools.classes[index];
    if (c.free != nullptr) {
        FreeBlock* b = c.free;
        c.free = b->next;
        return b;
    }
    if (c.next == nullptr || static_cast<std::size_t>(c.end - c.next) < block) {
        // The global operator new's blocks are 16-aligned, so are the multiples of 16 cut from
        // them.
        c.next = static_cast<char*>(::operator new(kSlabBytes));
        c.end = c.next + kSlabBytes;
    }
    // For 24-byte blocks a slab yields 2730, leaving 16 bytes uncut.
    void* b = c.next;
    c.next += block;
    return b;
}

void SlabPool::Free(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size == 0) size = 1;
    if (!kPooled || size > kMaxBlock) {
        ::operator delete(block);
        return;
    }
    Pools& pools = ThePools();
    std::lock_guard lock(pools.mutex);
    SizeClass& c = pools.classes[ClassOf(size)];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c.free;
    c.free = b;
}

}  // namespace engine
