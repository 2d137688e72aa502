/*
 * Checks that jump polynomials carry a Xoshiro256PlusPlus to the state that single steps would
 * reach. A Xoshiro256Jump is built from a number of steps or a power of two, its coefficients go
 * into jump(), and the states are then compared. Distances too long to step through are checked by
 * splitting one jump into others.
 */
#include "simulation/Xoshiro256Jump.h"

#include "simulation/Xoshiro256PlusPlus.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace simulation {
namespace {

TEST(Xoshiro256JumpTest, GivesTheStateThatSteppingReaches)
{
    const Xoshiro256PlusPlus start(20261216);
    // The state has 256 bits, so up to 255 steps the jump is a bare power of x, while 256 is the
    // first that has to be reduced by the characteristic polynomial.
    for (const std::uint64_t steps : {0U, 1U, 2U, 63U, 64U, 255U, 256U, 257U, 1000U, 123'457U}) {
        Xoshiro256PlusPlus stepped = start;
        for (std::uint64_t i = 0; i < steps; ++i)
            (void)stepped();
        Xoshiro256PlusPlus jumped = start;
        jumped.jump(Xoshiro256Jump::bySteps(steps).coefficients());
        EXPECT_EQ(jumped.state(), stepped.state()) << steps << " steps";
    }
}

// The authors' published jump polynomials: x^(2^128) and x^(2^192) modulo
// the characteristic polynomial. Their agreement proves the polynomial found.
TEST(Xoshiro256JumpTest, MakesTheAuthorsPublishedJumps)
{
    EXPECT_EQ(Xoshiro256Jump::byPowerOfTwoSteps(128).coefficients(),
              (Xoshiro256Jump::Coefficients{0x180ec6d33cfd0abaULL, 0xd5a61266f0c9392cULL, 0xa9582618e03fc9aaULL,
                                            0x39abdc4529b1661cULL}));
    EXPECT_EQ(Xoshiro256Jump::byPowerOfTwoSteps(192).coefficients(),
              (Xoshiro256Jump::Coefficients{0x76e15d3efefdcbbfULL, 0xc5004e441c522fb3ULL, 0x77710069854ee241ULL,
                                            0x39109bb02acbe635ULL}));
}

TEST(Xoshiro256JumpTest, LongJumpsAddUp)
{
    // Too many steps to step through: 2^64 - 1 steps and one more make 2^64,
    // and 3 * 2^40 is 2^41 and 2^40.
    Xoshiro256PlusPlus longest(7), power(7);
    longest.jump(Xoshiro256Jump::bySteps(UINT64_MAX).coefficients());
    (void)longest();
    power.jump(Xoshiro256Jump::byPowerOfTwoSteps(64).coefficients());
    EXPECT_EQ(longest.state(), power.state());

    Xoshiro256PlusPlus once(8), twice(8);
    once.jump(Xoshiro256Jump::bySteps(std::uint64_t{3} << 40).coefficients());
    twice.jump(Xoshiro256Jump::byPowerOfTwoSteps(41).coefficients());
    // Polynomials in x commute, so the order of these two jumps does not matter.
    twice.jump(Xoshiro256Jump::byPowerOfTwoSteps(40).coefficients());
    EXPECT_EQ(once.state(), twice.state());
}

} // namespace
} // namespace simulation
