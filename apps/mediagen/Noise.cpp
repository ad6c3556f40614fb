/*
 * Makes repeatable randomness in two forms. The lattice functions keep no state: hashed corner
 * values are blended into smooth noise, which is then summed in octaves. Random instead advances
 * one 64-bit state on every draw, so the order of calls decides the values each caller gets.
 */
#include "mediagen/Noise.h"

#include <cmath>

namespace mediagen {
namespace {

// The second remainder is for negative input, as % keeps the sign: -1 with period 4 gives -1, then
// 3.
int Wrap(int v, int period) { return ((v % period) + period) % period; }

// Its slope is zero at 0 and 1, so neighbouring cells join without a crease.
float Smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x27d4eb2du ^ static_cast<uint32_t>(x) * 0x85ebca6bu ^
                 static_cast<uint32_t>(y) * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float HashUnit(int x, int y, uint32_t seed) {
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(Hash(x, y, seed) >> 8) / static_cast<float>(1u << 24);
}

float PeriodicNoise(float x, float y, int period, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = Smooth(x - fx), ty = Smooth(y - fy);
    auto at = [&](int dx, int dy) {
        return HashUnit(Wrap(ix + dx, period), Wrap(iy + dy, period), seed);
    };
    float top = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
    float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

float PeriodicFbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * PeriodicNoise(x, y, period, seed + static_cast<uint32_t>(o) * 101u);
        total += weight;
        x *= 2;
        y *= 2;
        // Must double along with x and y, or the finer octaves would no longer repeat at the
        // tile's edge.
        period *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}

uint32_t Random::Next() {
    // xorshift64*: small, fast and the same everywhere.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

float Random::Unit() { return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

}  // namespace mediagen
