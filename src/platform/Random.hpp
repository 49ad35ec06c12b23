#pragma once
#include <cstdint>

// The engine's one random generator (xoshiro256**, so a seed gives the same draws on every machine).
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint64_t Next();
    int Range(int min, int max);          // uniform on [min, max); min when the range is empty
    float Range(float min, float max);    // uniform on [min, max]
private:
    std::uint64_t s_[4]{};
};

class Random {
public:
    static int Range(int min, int max);
    static float Range(float min, float max);
};
