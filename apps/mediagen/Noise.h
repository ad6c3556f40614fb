#pragma once
#include <cstdint>

namespace mediagen {

// Integer hash of a lattice point and a seed; the same on every machine.
uint32_t Hash(int x, int y, uint32_t seed);
// 0..1 from the hash.
float HashUnit(int x, int y, uint32_t seed);

// Smooth value noise that repeats every `period` lattice cells, so textures tile.
float PeriodicNoise(float x, float y, int period, uint32_t seed);
// Sum of octaves (each twice the frequency, half the weight); 0..1, repeats every `period`.
float PeriodicFbm(float x, float y, int period, int octaves, uint32_t seed);

// A small deterministic random generator for sounds and layouts.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next();
    float Unit();                     // 0..1
    float Range(float lo, float hi);  // lo..hi
    float Signed() { return Range(-1, 1); }

private:
    uint64_t state_;
};

}  // namespace mediagen
