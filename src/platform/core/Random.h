#pragma once
#include <cstdint>
#include <random>

namespace sd {

// The seedable generator of the game: one per engine (see Random.cpp), one for the process
// while no engine runs.
class Random {
public:
    static void Seed(uint32_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends included.
    static float Range(float min, float max);
    static float Value() { return Range(0.0f, 1.0f); }
    static std::mt19937& Generator();
};

}  // namespace sd
