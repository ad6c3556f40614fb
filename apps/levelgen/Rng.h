#pragma once
#include <cstdint>

namespace sd {

// The level generator's own random numbers (splitmix64): the standard library's distributions
// differ between implementations, and a level must come out the same from the same seed.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // In [lo, hi).
    int Int(int lo, int hi) {
        return hi <= lo ? lo : lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo));
    }
    bool Chance(double p) { return Uniform() < p; }

private:
    uint64_t state_;
};

}  // namespace sd
