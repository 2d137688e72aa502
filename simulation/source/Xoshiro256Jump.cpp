#include "simulation/Xoshiro256Jump.h"

#include "simulation/Xoshiro256PlusPlus.h"

#include <bit>
#include <cstddef>
#include <vector>

namespace simulation {
namespace {

using Coefficients = Xoshiro256Jump::Coefficients;
constexpr std::size_t degree = 256;

// Berlekamp-Massey over GF(2) on 2 * degree bits of one state bit: the
// shortest recurrence of a sequence the transition makes. The transition's
// characteristic polynomial is primitive (the period is 2^256 - 1), so any
// sequence that is not all zeros needs all of it.
Coefficients findCharacteristicPolynomial() noexcept
{
    Xoshiro256PlusPlus generator(Xoshiro256PlusPlus::State{1, 2, 3, 4});
    std::vector<std::uint8_t> bits(2 * degree);
    for (auto& bit : bits) {
        bit = static_cast<std::uint8_t>(generator.state()[0] & 1U);
        (void)generator();
    }
    // connection[i]: c_i of bits[n] = c_1 bits[n-1] + ... + c_L bits[n-L].
    std::vector<std::uint8_t> connection(2 * degree + 1), previous(2 * degree + 1), saved;
    connection[0] = previous[0] = 1;
    std::size_t length = 0, shift = 1;
    for (std::size_t n = 0; n < bits.size(); ++n, ++shift) {
        std::uint8_t discrepancy = bits[n];
        for (std::size_t i = 1; i <= length; ++i)
            discrepancy ^= static_cast<std::uint8_t>(connection[i] & bits[n - i]);
        if (discrepancy == 0)
            continue;
        saved = connection;
        for (std::size_t i = 0; i + shift < connection.size(); ++i)
            connection[i + shift] ^= previous[i];
        if (2 * length <= n) {
            length = n + 1 - length;
            previous = saved;
            shift = 0;
        }
    }
    // T^256 = c_1 T^255 + ... + c_256: x^j has the coefficient c_(256-j).
    Coefficients polynomial{};
    for (std::size_t j = 0; j < degree; ++j)
        polynomial[j / 64] |= std::uint64_t{connection[degree - j]} << (j % 64);
    return polynomial;
}

// a * x modulo the characteristic polynomial.
Coefficients timesX(Coefficients a) noexcept
{
    const std::uint64_t carry = a[3] >> 63;
    for (std::size_t w = 3; w > 0; --w)
        a[w] = (a[w] << 1) | (a[w - 1] >> 63);
    a[0] <<= 1;
    if (carry != 0)
        for (std::size_t w = 0; w < a.size(); ++w)
            a[w] ^= Xoshiro256Jump::characteristicPolynomial()[w];
    return a;
}

// x^(256 + i) modulo the characteristic polynomial, for i = 0 ... 255: the
// high half of a product reduced a set bit at a time.
const std::array<Coefficients, degree>& highPowers() noexcept
{
    static const auto powers = [] {
        std::array<Coefficients, degree> table{};
        table[0] = Xoshiro256Jump::characteristicPolynomial();
        for (std::size_t i = 1; i < degree; ++i)
            table[i] = timesX(table[i - 1]);
        return table;
    }();
    return powers;
}

// The bits of a 32-bit value spread to the even bits of a 64-bit one: the
// square of a polynomial over GF(2) has no odd terms.
std::uint64_t spread(std::uint64_t bits) noexcept
{
    bits = (bits | (bits << 16)) & 0x0000ffff0000ffffULL;
    bits = (bits | (bits << 8)) & 0x00ff00ff00ff00ffULL;
    bits = (bits | (bits << 4)) & 0x0f0f0f0f0f0f0f0fULL;
    bits = (bits | (bits << 2)) & 0x3333333333333333ULL;
    return (bits | (bits << 1)) & 0x5555555555555555ULL;
}

Coefficients squared(const Coefficients& a) noexcept
{
    Coefficients low{}, high{};
    for (std::size_t w = 0; w < 2; ++w) {
        low[2 * w] = spread(a[w] & 0xffffffffU);
        low[2 * w + 1] = spread(a[w] >> 32);
        high[2 * w] = spread(a[w + 2] & 0xffffffffU);
        high[2 * w + 1] = spread(a[w + 2] >> 32);
    }
    const auto& powers = highPowers();
    for (std::size_t w = 0; w < high.size(); ++w) {
        for (std::uint64_t bits = high[w]; bits != 0; bits &= bits - 1) {
            const auto& power = powers[64 * w + static_cast<std::size_t>(std::countr_zero(bits))];
            for (std::size_t v = 0; v < low.size(); ++v)
                low[v] ^= power[v];
        }
    }
    return low;
}

} // namespace

const Coefficients& Xoshiro256Jump::characteristicPolynomial() noexcept
{
    static const Coefficients polynomial = findCharacteristicPolynomial();
    return polynomial;
}

Xoshiro256Jump Xoshiro256Jump::bySteps(std::uint64_t steps) noexcept
{
    Coefficients power{1, 0, 0, 0};
    for (int bit = 63 - std::countl_zero(steps); bit >= 0; --bit) {
        power = squared(power);
        if ((steps >> bit) & 1U)
            power = timesX(power);
    }
    return Xoshiro256Jump(power);
}

Xoshiro256Jump Xoshiro256Jump::byPowerOfTwoSteps(unsigned exponent) noexcept
{
    Coefficients power{2, 0, 0, 0};
    for (unsigned i = 0; i < exponent; ++i)
        power = squared(power);
    return Xoshiro256Jump(power);
}

} // namespace simulation
