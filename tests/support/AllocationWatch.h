#pragma once

#include <atomic>
#include <cstddef>

// The sanitizer runtime's allocation hooks, when the build has one (the ASan build); a plain
// build leaves these null and a watch sees nothing.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*)) __attribute__((weak));

namespace testsupport {

// Adds up every block allocated while it lives, frees not counted back: an upper bound on what
// the code under watch held at its peak. One watch at a time; other threads count too.
class AllocationWatch {
public:
    AllocationWatch() {
        Total().store(0);
        Largest().store(0);
        Watching().store(true);
        if (!installed() || installedOnce_) return;
        __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
        installedOnce_ = true;
    }
    ~AllocationWatch() { Watching().store(false); }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // False in a build without the hooks: the figures below stay 0.
    static bool installed() { return &__sanitizer_install_malloc_and_free_hooks != nullptr; }
    std::size_t total() const { return Total().load(); }
    std::size_t largest() const { return Largest().load(); }

private:
    static std::atomic<std::size_t>& Total() {
        static std::atomic<std::size_t> total{0};
        return total;
    }
    static std::atomic<std::size_t>& Largest() {
        static std::atomic<std::size_t> largest{0};
        return largest;
    }
    static std::atomic<bool>& Watching() {
        static std::atomic<bool> watching{false};
        return watching;
    }
    static void OnMalloc(const volatile void*, std::size_t size) {
        if (!Watching().load()) return;
        Total().fetch_add(size);
        std::size_t seen = Largest().load();
        while (size > seen && !Largest().compare_exchange_weak(seen, size)) {
        }
    }
    static void OnFree(const volatile void*) {}

    static inline bool installedOnce_ = false;
};

}  // namespace testsupport
