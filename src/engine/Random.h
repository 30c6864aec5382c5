#pragma once
// The game's random numbers, all from here. One shared generator serves dealing
// and the adventure; it is seeded from the clock unless a run asks for a fixed
// seed (--seed N, or the automation's seed command). Each pick from the deal
// table draws with a fresh generator of its own: seeded from the clock at each
// pick, or, once the shared generator was given a seed, derived from that seed
// and the number of picks since, so that a seeded run picks the same deals in
// the same order. The draw is our own rejection sampling over a 64-bit Mersenne
// Twister, so the same seed deals the same cards on every platform and
// standard library.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    // A generator with a given seed; its picks follow that seed too.
    explicit Random(uint64_t seed = 5489u) : gen_(seed), seed_(seed) {}

    // Reseeds the draws and starts the picks over from that seed.
    void Seed(uint64_t seed) {
        gen_.seed(seed);
        seed_ = seed;
        fromClock_ = false;
        picks_ = 0;
    }
    // Reseeds from the clock; picks are seeded from the clock again.
    void SeedFromClock();
    // The seed of the draws, and whether it came from the clock.
    uint64_t seed() const { return seed_; }
    bool seededFromClock() const { return fromClock_; }

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
        uint64_t x;
        do {
            x = gen_();
        } while (x >= limit);
        return minInclusive + static_cast<int>(x % span);
    }

    // Uniform float in [0, 1).
    float Value01() { return static_cast<float>((gen_() >> 40) * (1.0 / 16777216.0)); }

    // A new generator for one pick: from the clock when this one was seeded
    // from the clock, otherwise from this one's seed and the number of picks
    // made since it was seeded. The draws of this generator are not touched.
    Random NextPick();

private:
    std::mt19937_64 gen_;
    uint64_t seed_;
    bool fromClock_ = false;
    uint64_t picks_ = 0;
};

// A seed taken from the clock.
uint64_t ClockSeed();

// The shared generator of the whole run (seeded from the clock until a seed is given).
Random& SharedRandom();

// The generator of one pick from the deal table: SharedRandom().NextPick().
Random PickRandom();

}  // namespace engine
