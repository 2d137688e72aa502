#pragma once

#include <array>
#include <cstdint>

namespace simulation {

// A jump of xoshiro256 by any number of steps. Its state transition T is
// linear over GF(2), so T^s is the polynomial x^s reduced modulo T's
// characteristic polynomial (degree 256), and the state s steps on is
// c_0 state + c_1 T(state) + ... + c_255 T^255(state) for that remainder's
// coefficients c_i: what Xoshiro256PlusPlus::jump applies. The authors
// publish the remainders for 2^128 and 2^192 steps; this makes any other.
class Xoshiro256Jump {
public:
    // Bit i % 64 of word i / 64: the coefficient of x^i.
    using Coefficients = std::array<std::uint64_t, 4>;

    [[nodiscard]] static Xoshiro256Jump bySteps(std::uint64_t steps) noexcept;
    // 2^exponent steps, for exponents beyond a 64-bit count as well.
    [[nodiscard]] static Xoshiro256Jump byPowerOfTwoSteps(unsigned exponent) noexcept;

    [[nodiscard]] const Coefficients& coefficients() const noexcept { return m_coefficients; }

    // The coefficients of T's characteristic polynomial below x^256 (whose
    // coefficient is 1), found once from the generator's own output.
    [[nodiscard]] static const Coefficients& characteristicPolynomial() noexcept;

private:
    explicit Xoshiro256Jump(const Coefficients& coefficients) noexcept
        : m_coefficients(coefficients)
    {
    }

    Coefficients m_coefficients;
};

} // namespace simulation
