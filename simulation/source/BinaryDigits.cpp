#include "simulation/BinaryDigits.h"

namespace simulation {
namespace {

// One digit of remainder / denominator (remainder < denominator): the digit,
// and the remainder left for the next. Written so that 2 · remainder never
// overflows, whatever the denominator.
bool nextDigit(std::uint64_t& remainder, std::uint64_t denominator) noexcept
{
    if (remainder >= denominator - remainder) {
        remainder -= denominator - remainder;
        return true;
    }
    remainder *= 2;
    return false;
}

} // namespace

BinaryDigits::BinaryDigits(HeadsProbability p) noexcept
    : m_denominator(p.denominator)
{
    // p = 1 has no digits but 1.111...; draws never ask for it.
    std::uint64_t remainder = p.numerator % p.denominator;
    for (std::uint64_t index = 0; index < tableDigits; ++index) {
        if (remainder == 0 && m_count == endless)
            m_count = index;
        if (nextDigit(remainder, m_denominator))
            m_table[index / 64] |= std::uint64_t{1} << (63 - index % 64);
    }
    // A remainder that first reaches 0 on the table's last digit leaves a 1 there.
    if (remainder == 0 && m_count == endless)
        m_count = tableDigits;
    m_remainderAfterTable = remainder;
}

bool BinaryDigits::digitBeyondTable(std::uint64_t index) const noexcept
{
    std::uint64_t remainder = m_remainderAfterTable;
    for (std::uint64_t at = tableDigits; at < index; ++at)
        (void)nextDigit(remainder, m_denominator);
    return nextDigit(remainder, m_denominator);
}

} // namespace simulation
