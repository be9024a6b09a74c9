// The random source: remainders of 32-bit draws, repeatable from a seed, replaceable by a script.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Rules/Rng.h"
#include "support/ScriptedRng.h"

namespace {

TEST(Rng, UniformIsTheRemainderOfOneDraw) {
    auto drawn = std::make_shared<int>(0);
    struct Case {
        uint32_t value;
        int n, draw, draws;
    };
    const Case cases[] = {
        {0xffffffffu, 100, 95, 1}, {12345, 10000, 2345, 1}, {99, 100, 99, 1}, {5, 1, 0, 1},
        {7, 0, 0, 0},  // an empty range draws nothing
        {7, -3, 0, 0},
    };
    for (const Case& c : cases) {
        rules::Rng rng = test::scriptedRng({c.value}, drawn);
        *drawn = 0;
        EXPECT_EQ(rng.uniform(c.n), c.draw) << c.value << " % " << c.n;
        EXPECT_EQ(*drawn, c.draws) << c.value << " % " << c.n;
    }
}

TEST(Rng, SeededDrawsRepeatAndFollowTheMersenneTwister) {
    // Scripted runs recorded with a seed must keep their draws: the generator is mt19937, mapped by remainder.
    rules::Rng rng(42);
    std::mt19937 reference(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(rng.uniform(1000));
        EXPECT_EQ(first.back(), static_cast<int>(reference() % 1000u)) << "draw " << i;
    }
    rng.seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(rng.uniform(1000), first[i]) << "draw " << i;
    rules::Rng other(43);
    std::vector<int> third;
    for (int i = 0; i < 50; ++i) third.push_back(other.uniform(1000));
    EXPECT_NE(first, third);
}

TEST(Rng, TheGeneratorKeepsTheMersenneTwistersDrawsAcrossBlocks) {
    // 624 draws make a block; a wrong refill shows from draw 624 on, a wrong seeding at draw 0.
    for (uint32_t seed : {0u, 1u, 5489u, 20240611u, 0xffffffffu}) {
        rules::Rng rng(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 3 * 624 + 5; ++i) ASSERT_EQ(rng.next(), reference()) << "seed " << seed << ", draw " << i;
        rng.seed(seed + 1);
        reference.seed(seed + 1);
        ASSERT_EQ(rng.next(), reference()) << "reseeded " << seed + 1;
    }
    rules::Rng unseeded;
    std::mt19937 reference;
    EXPECT_EQ(unseeded.next(), reference());
}

TEST(Rng, EmptySourceRestoresTheGenerator) {
    rules::Rng rng(7);
    std::mt19937 reference(7);
    rng.setSource([] { return 3u; });
    EXPECT_EQ(rng.next(), 3u);
    rng.setSource({});
    EXPECT_EQ(rng.next(), reference()) << "the script did not advance the generator";
}

}  // namespace
