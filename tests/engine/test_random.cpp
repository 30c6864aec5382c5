#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/Random.h"

namespace {

std::vector<int> Draws(engine::Random& r, int n = 32) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(r.Range(0, 1000000));
    return out;
}

// The first draws of each of n picks.
std::vector<std::vector<int>> Picks(engine::Random& r, int n = 5) {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < n; ++i) {
        engine::Random pick = r.NextPick();
        out.push_back(Draws(pick, 8));
    }
    return out;
}

}  // namespace

TEST(Random, DrawsStayInTheirRangeAndFollowTheSeed) {
    engine::Random a(42), b(42), c(43);
    EXPECT_EQ(Draws(a), Draws(b));
    EXPECT_NE(Draws(a), Draws(c));
    for (int i = 0; i < 2000; ++i) {
        const int v = a.Range(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
    }
    EXPECT_EQ(a.Range(5, 5), 5);  // an empty range gives its start
    EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(Random, SeededPicksRepeatAfterTheSameSeedAndDifferFromOneAnother) {
    engine::Random r;
    r.Seed(2026);
    const auto first = Picks(r);
    // Each pick is a generator of its own.
    EXPECT_EQ(std::set<std::vector<int>>(first.begin(), first.end()).size(), first.size());
    // Seeding again starts the picks over, whatever was drawn in between.
    Draws(r, 7);
    r.Seed(2026);
    EXPECT_EQ(Picks(r), first);
    // Picks leave the generator's own draws alone.
    engine::Random plain(99), picked(99);
    picked.NextPick();
    picked.NextPick();
    EXPECT_EQ(Draws(plain), Draws(picked));
    // Neighbouring seeds give unrelated picks.
    engine::Random next;
    next.Seed(2027);
    EXPECT_NE(Picks(next), first);
    EXPECT_FALSE(r.seededFromClock());
    EXPECT_EQ(r.seed(), 2026u);
}

TEST(Random, TheSharedGeneratorPicksFromTheClockUntilItIsGivenASeed) {
    engine::Random& shared = engine::SharedRandom();
    // The run starts without a seed: each pick is seeded from the clock.
    if (shared.seededFromClock()) {
        std::set<std::vector<int>> picks;
        for (int i = 0; i < 5; ++i) {
            engine::Random p = engine::PickRandom();
            picks.insert(Draws(p, 8));
        }
        EXPECT_EQ(picks.size(), 5u);
    }
    shared.Seed(77);
    EXPECT_FALSE(shared.seededFromClock());
    std::vector<std::vector<int>> a, b;
    for (int i = 0; i < 3; ++i) {
        engine::Random p = engine::PickRandom();
        a.push_back(Draws(p, 8));
    }
    shared.Seed(77);
    for (int i = 0; i < 3; ++i) {
        engine::Random p = engine::PickRandom();
        b.push_back(Draws(p, 8));
    }
    EXPECT_EQ(a, b);
    shared.SeedFromClock();
    EXPECT_TRUE(shared.seededFromClock());
}
