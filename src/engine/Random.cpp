#include "engine/Random.h"

#include <chrono>

namespace engine {

namespace {

// SplitMix64's finalizer: neighbouring inputs (seed, pick 1, pick 2, ...) give
// unrelated seeds.
uint64_t Mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

void Random::SeedFromClock() {
    Seed(ClockSeed());
    fromClock_ = true;
}

Random Random::NextPick() {
    if (fromClock_) return Random(ClockSeed());
    ++picks_;
    return Random(Mix(seed_ ^ Mix(picks_)));
}

Random& SharedRandom() {
    static Random shared = [] {
        Random r;
        r.SeedFromClock();
        return r;
    }();
    return shared;
}

Random PickRandom() { return SharedRandom().NextPick(); }

}  // namespace engine
