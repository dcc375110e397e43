#pragma once

#include <vector>

namespace engine {

// Takes an index from `free`, or grows `slots` by one default element and takes that: how the
// engine's slot tables (objects, components, delayed calls, physics bodies) reuse their room.
template <class T, class Index>
Index TakeSlot(std::vector<T>& slots, std::vector<Index>& free) {
    if (!free.empty()) {
        const Index index = free.back();
        free.pop_back();
        return index;
    }
    slots.emplace_back();
    return static_cast<Index>(slots.size() - 1);
}

}  // namespace engine
