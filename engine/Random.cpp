#include "engine/Random.h"

namespace engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Drawn by hand rather than with std::uniform_int_distribution so the sequence is the same
    // on every standard library.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = gen_();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // 24 random bits give every float step of [0, 1] with both ends reachable.
    double unit = static_cast<double>(gen_() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(min + (max - min) * unit);
}

bool Random::Chance(double p) {
    // 53 random bits make a double of the half-open [0, 1), every value a multiple of 2^-53, so
    // a certain chance always wins and the draw is the same on every standard library.
    const double unit = static_cast<double>(gen_() >> 11) * 0x1.0p-53;
    return unit < p;
}

}  // namespace engine
