/*
 * Generates repeatable pseudo-random numbers with xoshiro256**, its state filled from one seed by
 * SplitMix64. Both Range forms draw from Next, and the static Random functions use the current
 * engine's generator, so the order of calls decides what each caller gets.
 */
#include "platform/Random.hpp"
#include "platform/Engine.hpp"

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
    // The state must not be all zeros, or Next would return zero for ever; SplitMix spreads even
    // seed 0 over the four words.
    for (auto& s : s_) s = SplitMix(seed);
}

std::uint64_t RandomGenerator::Next() {
    std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int RandomGenerator::Range(int min, int max) {
    // An empty or reversed range uses no draw, so the sequence does not move on.
    if (max <= min) return min;
    // Widened first, as the full int range spans 4294967295, too much for an int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw uniform.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = Next(); while (r >= limit);
    // The maximum is excluded: from 3 to 6 the span is 3, giving 3, 4 or 5.
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float RandomGenerator::Range(float min, float max) {
    // Keeps 53 bits, what a double holds exactly. Dividing by the largest such value lets unit
    // reach 1, so here the maximum can come up.
    double unit = static_cast<double>(Next() >> 11) / static_cast<double>((1ULL << 53) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

int Random::Range(int min, int max) { return Engine::Current().random().Range(min, max); }
float Random::Range(float min, float max) { return Engine::Current().random().Range(min, max); }
