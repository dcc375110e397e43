#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The seeded random source of a run: same seed, same draws.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void Seed(std::uint64_t seed) { gen_.seed(seed); }
    // A whole number from the half-open range [min, max): Range(0, 3) gives 0, 1 or 2.
    // An empty range (max <= min) gives min.
    int Range(int min, int max);
    // A float from the closed range [min, max].
    float Range(float min, float max);
    // A float from [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    // True with probability `p`, from one draw: always at 1 or more, never at 0 or less (or NaN).
    bool Chance(double p);

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
