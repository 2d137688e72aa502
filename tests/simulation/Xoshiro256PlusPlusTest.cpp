#include "simulation/Xoshiro256PlusPlus.h"

#include <gtest/gtest.h>

#include <random>

namespace simulation {
namespace {

static_assert(std::uniform_random_bit_generator<Xoshiro256PlusPlus>);

TEST(Xoshiro256PlusPlusTest, MatchesTheAuthorsOutputForAKnownState)
{
    Xoshiro256PlusPlus generator(Xoshiro256PlusPlus::State{1, 2, 3, 4});
    EXPECT_EQ(generator(), 41943041U);
    EXPECT_EQ(generator(), 58720359U);
    EXPECT_EQ(generator(), 3588806011781223U);
    EXPECT_EQ(generator(), 3591011842654386U);
}

TEST(Xoshiro256PlusPlusTest, SeedsAreExpandedWithSplitMix64)
{
    std::uint64_t state = 0;
    const Xoshiro256PlusPlus::State expected{splitMix64(state), splitMix64(state), splitMix64(state),
                                             splitMix64(state)};
    EXPECT_EQ(Xoshiro256PlusPlus(0).state(), expected);
    EXPECT_EQ(expected[0], 0xe220a8397b1dcdafULL); // SplitMix64's published first output for seed 0
}

} // namespace
} // namespace simulation
