/*
 * Tallies the heads of tosses that fit whole into 64-bit words, for 2, 4, 8, 16, 32 or 64 coins.
 * Counting turns each word into head counts per toss, packs a group of them into one number in
 * base coins + 1 and increments a single table entry for it. Folding later takes each entry's
 * index apart again and adds its count to the slots of those tosses, emptying the table for the
 * next words.
 */
#include "WholeWordCounter.h"

#include "OutOfMemory.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace simulation {
namespace {

constexpr std::size_t power(std::size_t base, std::size_t exponent) noexcept
{
    std::size_t result = 1;
    while (exponent-- > 0)
        result *= base;
    return result;
}

// Tosses per table index: the largest group that divides the tosses of a word
// and keeps the table within a few hundred kilobytes (17^4 entries for 16 coins).
constexpr std::size_t tossesPerIndex(std::size_t coins) noexcept
{
    constexpr std::size_t largestTable = std::size_t{1} << 17;
    std::size_t group = 1;
    // With 2 coins a word holds 32 tosses: the group grows to 8, as 3^8 = 6561 fits the limit and
    // 3^16 does not.
    while ((64 / coins) % (group * 2) == 0 && power(coins + 1, group * 2) <= largestTable)
        group *= 2;
    return group;
}

constexpr std::size_t tableEntries(std::size_t coins) noexcept
{
    return power(coins + 1, tossesPerIndex(coins));
}

// Small tables get one copy per word position modulo 4, so that runs of
// equal indexes do not wait on each other's increments.
constexpr std::size_t tableCopies(std::size_t coins) noexcept
{
    return tableEntries(coins) < 2048 ? 4 : 1;
}

// The head count of every n-bit field of the word, each in its own n-bit field.
template <std::size_t N>
constexpr std::uint64_t fieldHeads(std::uint64_t w) noexcept
{
    std::uint64_t x = w - ((w >> 1) & 0x5555555555555555ULL);
    // Two counts of 2 make 4, too much for two bits, so the masks come before the sum; in the
    // wider steps the sum fits and is masked after.
    if constexpr (N >= 4)
        x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    if constexpr (N >= 8)
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    if constexpr (N >= 16)
        x = (x + (x >> 8)) & 0x00ff00ff00ff00ffULL;
    if constexpr (N >= 32)
        x = (x + (x >> 16)) & 0x0000ffff0000ffffULL;
    if constexpr (N >= 64)
        x = (x + (x >> 32)) & 0xffffffffULL;
    return x;
}

template <std::size_t N>
void countWords(std::span<const std::uint64_t> words, std::uint32_t* table) noexcept
{
    constexpr std::size_t radix = N + 1;
    constexpr std::size_t group = tossesPerIndex(N);
    constexpr std::size_t groupsPerWord = 64 / N / group;
    // Shifting a 64-bit value by 64 is undefined, so 64 coins get their mask separately.
    constexpr std::uint64_t fieldMask = N == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << N) - 1;
    for (std::size_t j = 0; j < words.size(); ++j) {
        const std::uint64_t heads = fieldHeads<N>(words[j]);
        std::uint32_t* copy = table + (j % tableCopies(N)) * tableEntries(N);
        for (std::size_t g = 0; g < groupsPerWord; ++g) {
            std::size_t index = 0;
            // For 4 coins, heads of 3, 0, 1 and 4 from the lowest field up give 3 + 0 * 5 + 1 * 25
            // + 4 * 125 = 528.
            for (std::size_t i = group; i-- > 0;)
                index = index * radix + ((heads >> (N * (g * group + i))) & fieldMask);
            ++copy[index];
        }
    }
}

} // namespace

bool WholeWordCounter::handles(std::int32_t coinCount) noexcept
{
    // A power of two divides 64, so no toss straddles two words.
    return coinCount >= 2 && coinCount <= 64 && std::has_single_bit(static_cast<std::uint32_t>(coinCount));
}

WholeWordCounter::WholeWordCounter(std::int32_t coinCount)
    : m_coinCount(coinCount)
    , m_tossesPerIndex(tossesPerIndex(static_cast<std::size_t>(coinCount)))
{
    assert(handles(coinCount));
    const auto coins = static_cast<std::size_t>(coinCount);
    m_entries = tableEntries(coins);
    m_tableSize = m_entries * tableCopies(coins);
    switch (coinCount) {
    case 2: m_countWords = countWords<2>; break;
    case 4: m_countWords = countWords<4>; break;
    case 8: m_countWords = countWords<8>; break;
    case 16: m_countWords = countWords<16>; break;
    case 32: m_countWords = countWords<32>; break;
    default: m_countWords = countWords<64>; break;
    }
    m_table.reset(new (std::nothrow) std::uint32_t[m_tableSize]());
    if (!m_table)
        throw OutOfMemory();
}

// Entries are 32 bits wide, so foldInto must run before one of them is hit 2^32 times.
void WholeWordCounter::count(std::span<const std::uint64_t> words) noexcept
{
    m_countWords(words, m_table.get());
}

void WholeWordCounter::foldInto(std::span<std::uint64_t> slots) noexcept
{
    const auto radix = static_cast<std::size_t>(m_coinCount) + 1;
    for (std::size_t entry = 0; entry < m_tableSize; ++entry) {
        const std::uint64_t tosses = std::exchange(m_table[entry], 0);
        if (tosses == 0)
            continue;
        // The remainder drops the copy's number, so the copies of an index add to the same slots.
        std::size_t index = entry % m_entries;
        for (std::size_t i = 0; i < m_tossesPerIndex; ++i, index /= radix)
            slots[index % radix] += tosses;
    }
}

} // namespace simulation
