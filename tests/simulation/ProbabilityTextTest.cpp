/*
 * Pins down which texts probabilityFromText accepts and the exact fraction each one gives.
 * Decimals, fractions and percentages must come back reduced, with numerator and denominator in 64
 * bits, and everything else must give nullopt. Two tables cover the accepted and refused
 * spellings, including values just inside and just outside the 64-bit limit, and a last test feeds
 * in texts of about a megabyte.
 */
#include "simulation/ProbabilityText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace simulation {

// Found by argument-dependent lookup: failures show the fraction, not its bytes.
void PrintTo(const HeadsProbability& probability, std::ostream* out)
{
    *out << probability.numerator << '/' << probability.denominator;
}

namespace {

// The expected fraction is in lowest terms, with zero written as 0/1.
struct Accepted {
    std::string_view text;
    std::uint64_t numerator;
    std::uint64_t denominator;
};

TEST(ProbabilityTextTest, ReadsExactFractionsInLowestTerms)
{
    // The limit applies to the reduced fraction, not to the digits typed.
    // 0.000000000000000000134217728 is 2^27 / 10^27, which reduces to 1 / 5^27 and fits, though
    // 10^27 does not. A percent sign divides by 100 more: 12.5% is 125/1000, or 1/8.
    const Accepted cases[] = {
        // decimals
        {"0", 0, 1},
        {"1", 1, 1},
        {"0.3", 3, 10},
        {".25", 1, 4},
        {"1.", 1, 1},
        {"0.", 0, 1},
        {"0.50", 1, 2},
        {"000.5", 1, 2},
        {"1.000", 1, 1},
        {"0.5000000000000000000000000000", 1, 2},
        {" \t0.3\t ", 3, 10},
        // fractions
        {"1/6", 1, 6},
        {"3/8", 3, 8},
        {"2/4", 1, 2},
        {"0/7", 0, 1},
        {"7/7", 1, 1},
        {" 1 / 6 ", 1, 6},
        {"1\t/\t6", 1, 6},
        {"0003/0009", 1, 3},
        {"18446744073709551615/18446744073709551615", 1, 1},
        {"18446744073709551614/18446744073709551615", 18446744073709551614U, 18446744073709551615U},
        // percentages
        {"30%", 3, 10},
        {"30 %", 3, 10},
        {"12.5%", 1, 8},
        {".5%", 1, 200},
        {"5.%", 1, 20},
        {"100%", 1, 1},
        {"100.000%", 1, 1},
        {"0%", 0, 1},
        {"00%", 0, 1},
        // long decimals whose reduced denominators still fit in 64 bits
        {"0.0000000000009094947017729282379150390625", 1, 1099511627776}, // 2^-40
        {"0.000000000000000000108420217248550443400745280086994171142578125", 1, 9223372036854775808U},
        {"0.999999999999999999891579782751449556599254719913005828857421875", 9223372036854775807U,
         9223372036854775808U},
        {"0.000000000000000000134217728", 1, 7450580596923828125U},           // 5^-27
        {"0.000000000000000000059604644775390625", 1, 16777216000000000000U}, // 2^-36 * 5^-12
        {"0.0000000000000000108420217248550443400745280086994171142578125%", 1, 9223372036854775808U},
    };
    for (const auto& [text, numerator, denominator] : cases)
        EXPECT_EQ(probabilityFromText(text), (HeadsProbability{numerator, denominator})) << '"' << text << '"';
}

TEST(ProbabilityTextTest, RefusesEverythingElse)
{
    // Spaces and tabs may stand at the ends, around the slash and before the percent sign, but not
    // inside a number, and a newline is refused anywhere. The forms do not mix, so 1/2% and 1./2
    // fail. The string_view with an explicit length keeps the NUL as a fourth character, which a
    // plain literal would drop.
    const std::string_view cases[] = {
        // not a number
        "", " ", ".", "%", "/", "..5", "0.5.", "1/", "/2", "1/2/3", "abc", "0x1/2", "0.5 x",
        // signs, exponents, separators and other spellings
        "-0", "+0.5", "-1/2", "5e-1", "0,5", "1 000/2000", "0 .5", "0. 5", "1 2%", "%50", "50%%", "1/2%", "1./2",
        "1/2.0", "0.5\n", "\n0.5", "0.5\v", std::string_view("0.5\0", 4),
        // UTF-8: a no-break space, a full-width zero, one half
        "\u00a00.5", "\uff10.5", "\u00bd",
        // above 1
        "2", "10", "1.5", "1.0001", "2/1", "101%", "100.0001%", "1000%",
        // denominators 0 or beyond 64 bits
        "1/0", "0/0", "1/18446744073709551616", "18446744073709551616/18446744073709551616", "0.1234567890123456789012",
        "0.0000000000000000000542101086242752217003726400434970855712890625", // 2^-64
        "0.0000000000000000000268435456",                                     // 5^-28
        "0.0000000000000000000037252902984619140625",                         // 2^-40 * 5^-12
    };
    for (const std::string_view text : cases)
        EXPECT_EQ(probabilityFromText(text), std::nullopt) << '"' << text << '"';
}

TEST(ProbabilityTextTest, ReadsPastesOfAMegabyte)
{
    // Leading and trailing zeros carry no value, so the length of a text alone must neither
    // overflow nor cause a refusal.
    const std::string zeros(1 << 20, '0');
    EXPECT_EQ(probabilityFromText(zeros), (HeadsProbability{0, 1}));
    EXPECT_EQ(probabilityFromText("0.5" + zeros), (HeadsProbability{1, 2}));
    EXPECT_EQ(probabilityFromText(zeros + "1/" + zeros + "2"), (HeadsProbability{1, 2}));
    EXPECT_EQ(probabilityFromText(std::string(1 << 20, '9')), std::nullopt);
    // One nonzero digit after the zeros makes the denominator 10^1048577, and a numerator of 1
    // cancels none of it.
    EXPECT_EQ(probabilityFromText("0." + zeros + "1"), std::nullopt);
    // A numerator ending in 7 shares no factor with 10, so the denominator stays at 10^1048576.
    EXPECT_EQ(probabilityFromText("0." + std::string(1 << 20, '7')), std::nullopt);
    EXPECT_EQ(probabilityFromText(std::string(1 << 20, '/')), std::nullopt);
    EXPECT_EQ(probabilityFromText(std::string(1 << 20, ' ')), std::nullopt);
}

} // namespace
} // namespace simulation
