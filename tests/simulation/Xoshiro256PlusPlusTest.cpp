/*
 * Holds the generator to outputs and states published for the reference algorithm. It starts from
 * a state given word by word or from a seed, then compares what the generator draws, or the state
 * it holds, with constants. The jump is checked through both the state it lands on and the four
 * outputs after it, and seeding through separate calls of splitMix64.
 */
#include "simulation/Xoshiro256PlusPlus.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace simulation {
namespace {

static_assert(std::uniform_random_bit_generator<Xoshiro256PlusPlus>);

TEST(Xoshiro256PlusPlusTest, MatchesTheAuthorsOutputForAKnownState)
{
    // An output is rotl(s0 + s3, 23) + s0, so the first is (1 + 4) · 2^23 + 1 = 41'943'041. The
    // step then leaves 7 in s0 and 6 · 2^45 in s3, which gives 7 · 2^23 + 96 + 7 = 58'720'359; the
    // 96 is the 6 wrapped round by the rotation.
    Xoshiro256PlusPlus generator(Xoshiro256PlusPlus::State{1, 2, 3, 4});
    EXPECT_EQ(generator(), 41943041U);
    EXPECT_EQ(generator(), 58720359U);
    EXPECT_EQ(generator(), 3588806011781223U);
    EXPECT_EQ(generator(), 3591011842654386U);
}

// The state after one jump and the outputs that follow, produced by the
// authors' reference xoshiro256plusplus.c (Blackman and Vigna) for each state
// with a single one bit; published as reference data with the xoshiro-fortran
// port (github.com/DSCF-1224/xoshiro-fortran, reference/xoshiro256plusplus).
struct PublishedJump {
    Xoshiro256PlusPlus::State start;
    Xoshiro256PlusPlus::State jumped;
    std::array<std::uint64_t, 4> next;
};

TEST(Xoshiro256PlusPlusTest, JumpMatchesTheAuthorsReferenceCode)
{
    const PublishedJump published[] = {
        {{0, 0, 0, 1},
         {10614146393759507216U, 16914905296221093457U, 8493061678371221992U, 14294642931971326343U},
         {9870099394680076789U, 4040654795732787762U, 2438314756394162119U, 18203695296546264312U}},
        {{0, 0, 1, 0},
         {12637596312772962025U, 13012019135664387656U, 14184736354399901786U, 5054839729363082866U},
         {1954894318365387517U, 4369635834008124592U, 3454582037404339482U, 6391937883759011920U}},
        {{0, 1, 0, 0},
         {17489060123000940602U, 7762952781560626867U, 6596908530648639209U, 3684291551947093167U},
         {9807284264478086055U, 6508042145823955839U, 15330341202387897862U, 3648538278755165267U}},
        {{1, 0, 0, 0},
         {5639357237242445491U, 10450999355747449184U, 10478596076314850888U, 14762014442264491955U},
         {579524414927458000U, 7042296971340523842U, 5332471804100469259U, 1887041154842799758U}},
    };
    for (const auto& [start, jumped, next] : published) {
        Xoshiro256PlusPlus generator(start);
        generator.jump();
        EXPECT_EQ(generator.state(), jumped) << "from " << ::testing::PrintToString(start);
        for (const std::uint64_t expected : next)
            EXPECT_EQ(generator(), expected) << "from " << ::testing::PrintToString(start);
    }
}

TEST(Xoshiro256PlusPlusTest, SeedsAreExpandedWithSplitMix64)
{
    std::uint64_t state = 0;
    // Braces evaluate their elements from left to right, so the four draws fill the state's words
    // in order.
    const Xoshiro256PlusPlus::State expected{splitMix64(state), splitMix64(state), splitMix64(state),
                                             splitMix64(state)};
    EXPECT_EQ(Xoshiro256PlusPlus(0).state(), expected);
    EXPECT_EQ(expected[0], 0xe220a8397b1dcdafULL); // SplitMix64's published first output for seed 0
}

} // namespace
} // namespace simulation
