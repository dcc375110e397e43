#pragma once

#include <cstddef>

namespace engine {

// Small blocks of fixed sizes (multiples of 8 bytes, up to kMaxBlock) cut from large slabs, for
// the objects a frame walks one after another. Blocks made one after another sit side by side,
// so a pass over them streams through memory instead of hopping between whatever else the heap
// handed out in between (a component's object, its name, its lists). A freed block goes back to
// its size's free list for the next one; slabs are kept for the life of the process. Safe from
// any thread.
//
// Under AddressSanitizer every block comes from the ordinary heap, so a use after free is still
// caught.
class SlabPool {
public:
    static constexpr std::size_t kMaxBlock = 512;

    // A block of at least `size` bytes (1..kMaxBlock), aligned to 16 when the size is a multiple
    // of 16 and to 8 otherwise: enough for any object of that size. Throws std::bad_alloc.
    static void* Allocate(std::size_t size);
    // Gives back a block from Allocate of the same size.
    static void Free(void* block, std::size_t size) noexcept;
};

}  // namespace engine
