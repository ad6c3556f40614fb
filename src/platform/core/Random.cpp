#include "platform/core/Random.h"

#include "platform/core/EngineLocal.h"

namespace sd {
namespace {

struct RandomState {
    std::mt19937 gen{5489u};
};

}  // namespace

// Each engine draws from its own generator, so that a second engine (a ghost's replay) never
// takes numbers from the game's; it starts as a copy of the process-wide one, so a seed set
// before the engine exists carries over.
std::mt19937& Random::Generator() { return EngineLocal<RandomState>().gen; }

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened because the span can exceed int: from -2000000000 to 2000000000 it is 4000000000.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    std::uniform_int_distribution<uint32_t> d(0, span - 1);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + d(Generator()));
}

float Random::Range(float min, float max) {
    // A 24-bit draw over [0, 2^24] reaches both ends exactly.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    float t = static_cast<float>(d(Generator())) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

}  // namespace sd
