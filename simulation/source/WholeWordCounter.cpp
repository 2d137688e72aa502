#include "simulation/WholeWordCounter.h"

#include "simulation/OutOfMemory.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

#ifdef SIMULATION_X86
#include "Avx512.h"
#endif

namespace simulation {
namespace {

constexpr std::size_t power(std::size_t base, std::size_t exponent) noexcept
{
    std::size_t result = 1;
    while (exponent-- > 0)
        result *= base;
    return result;
}

// Tosses per table index: the largest group of tosses that keeps the table
// within a few hundred kilobytes (17^4 entries for 16 coins). Up to 32 coins
// a group lies within one word; 64 coins pair two words (three would need
// a table too large for the caches).
constexpr std::size_t tossesPerIndex(std::size_t coins) noexcept
{
    if (coins == 64)
        return 2;
    constexpr std::size_t largestTable = std::size_t{1} << 17;
    std::size_t group = 1;
    while ((64 / coins) % (group * 2) == 0 && power(coins + 1, group * 2) <= largestTable)
        group *= 2;
    return group;
}

constexpr std::size_t tableEntries(std::size_t coins) noexcept
{
    return power(coins + 1, tossesPerIndex(coins));
}

// Small tables get one copy per index position modulo 4 (a power of two), so that runs of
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
    if constexpr (N >= 4)
        x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    if constexpr (N >= 8)
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    if constexpr (N >= 16)
        x = (x + (x >> 8)) & 0x00ff00ff00ff00ffULL;
    if constexpr (N >= 32)
        x = (x + (x >> 16)) & 0x0000ffff0000ffffULL;
    return x;
}

// Table indexes of the words, written to `indexes`; returns how many. For 64
// coins the caller hands over an even number of words.
template <std::size_t N>
std::size_t indexesScalar(std::span<const std::uint64_t> words, std::uint32_t* indexes) noexcept
{
    constexpr std::size_t radix = N + 1;
    std::size_t count = 0;
    if constexpr (N == 64) {
        for (std::size_t j = 0; j + 1 < words.size(); j += 2)
            indexes[count++] =
                static_cast<std::uint32_t>(std::popcount(words[j]) + radix * std::popcount(words[j + 1]));
    } else {
        constexpr std::size_t group = tossesPerIndex(N);
        constexpr std::uint64_t fieldMask = (std::uint64_t{1} << N) - 1;
        for (const std::uint64_t word : words) {
            const std::uint64_t heads = fieldHeads<N>(word);
            for (std::size_t g = 0; g < 64 / N / group; ++g) {
                std::uint64_t index = 0;
                for (std::size_t i = group; i-- > 0;)
                    index = index * radix + ((heads >> (N * (g * group + i))) & fieldMask);
                indexes[count++] = static_cast<std::uint32_t>(index);
            }
        }
    }
    return count;
}

// AVX-512 versions for the coin counts whose speed matters most. They cover
// whole blocks of 16 words and leave the rest to the scalar code.
#ifdef SIMULATION_X86
[[SIMULATION_AVX512]] std::size_t indexes16Avx512(std::span<const std::uint64_t> words, std::uint32_t* indexes) noexcept
{
    const std::size_t whole = words.size() / 16 * 16;
    for (std::size_t j = 0; j < whole; j += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(indexes + j),
                            quadIndexes16(_mm512_loadu_si512(words.data() + j)));
    return whole + indexesScalar<16>(words.subspan(whole), indexes + whole);
}

[[SIMULATION_AVX512]] std::size_t indexes64Avx512(std::span<const std::uint64_t> words, std::uint32_t* indexes) noexcept
{
    // Word j of a block of 16 is paired with word j + 8.
    const std::size_t whole = words.size() / 16 * 16;
    for (std::size_t j = 0; j < whole; j += 16)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(indexes + j / 2),
            pairIndexes64(_mm512_loadu_si512(words.data() + j), _mm512_loadu_si512(words.data() + j + 8)));
    return whole / 2 + indexesScalar<64>(words.subspan(whole), indexes + whole / 2);
}
#endif

} // namespace

WholeWordCounter::WholeWordCounter(std::int32_t coinCount, [[maybe_unused]] InstructionSet set)
    : m_coinCount(coinCount)
    , m_tossesPerIndex(tossesPerIndex(static_cast<std::size_t>(coinCount)))
    , m_entries(tableEntries(static_cast<std::size_t>(coinCount)))
    , m_copies(tableCopies(static_cast<std::size_t>(coinCount)))
{
    assert(coinCount >= 2 && coinCount <= 64 && std::has_single_bit(static_cast<std::uint32_t>(coinCount)));
    switch (coinCount) {
    case 2: m_indexes = indexesScalar<2>; break;
    case 4: m_indexes = indexesScalar<4>; break;
    case 8: m_indexes = indexesScalar<8>; break;
    case 16: m_indexes = indexesScalar<16>; break;
    case 32: m_indexes = indexesScalar<32>; break;
    default: m_indexes = indexesScalar<64>; break;
    }
#ifdef SIMULATION_X86
    if (set == InstructionSet::Avx512)
        m_indexes = coinCount == 16 ? indexes16Avx512 : coinCount == 64 ? indexes64Avx512 : m_indexes;
#endif
    m_table.reset(new (std::nothrow) std::uint32_t[m_entries * m_copies]());
    if (!m_table)
        throw OutOfMemory();
}

void WholeWordCounter::count(std::span<const std::uint64_t> words) noexcept
{
    // With 64 coins an index takes two words: a word left over from one call
    // waits for the next, or for the fold.
    const std::size_t wordsPerIndex = m_coinCount == 64 ? m_tossesPerIndex : 1;
    if (m_waitingCount != 0) {
        while (m_waitingCount < wordsPerIndex && !words.empty()) {
            m_waiting[m_waitingCount++] = words.front();
            words = words.subspan(1);
        }
        if (m_waitingCount == wordsPerIndex) {
            m_waitingCount = 0;
            const auto group = m_waiting;
            count(std::span(group).first(wordsPerIndex));
        }
    }
    const std::size_t left = words.size() % wordsPerIndex;
    for (const std::uint64_t word : words.last(left))
        m_waiting[m_waitingCount++] = word;
    words = words.first(words.size() - left);

    // Indexes are made a slice at a time, so that they stay in the first-level
    // cache; a slice is whole blocks of the vector code and whole indexes.
    constexpr std::size_t sliceWords = 240;
    std::uint32_t indexes[sliceWords * 8];
    m_tableUsed = m_tableUsed || !words.empty();
    for (std::size_t begin = 0; begin < words.size(); begin += sliceWords) {
        const std::size_t made = m_indexes(words.subspan(begin, std::min(sliceWords, words.size() - begin)), indexes);
        std::uint32_t* table = m_table.get();
        if (m_copies == 1) {
#pragma GCC unroll 8
            for (std::size_t i = 0; i < made; ++i)
                ++table[indexes[i]];
        } else {
            for (std::size_t i = 0; i < made; ++i)
                ++table[(i & (m_copies - 1)) * m_entries + indexes[i]];
        }
    }
}

void WholeWordCounter::foldInto(std::span<std::uint64_t> slots) noexcept
{
    for (const std::uint64_t word : std::span(m_waiting).first(std::exchange(m_waitingCount, 0)))
        ++slots[static_cast<std::size_t>(std::popcount(word))];
    if (!std::exchange(m_tableUsed, false))
        return;
    // The head counts of an entry's tosses are its index's digits in base
    // coins + 1, counted up entry by entry rather than divided out: a fold
    // of 17^4 entries stays well under a millisecond.
    const auto radix = static_cast<std::size_t>(m_coinCount) + 1;
    std::array<std::size_t, 32> digits{}; // a word holds at most 32 tosses
    assert(m_tossesPerIndex <= digits.size());
    for (std::size_t copy = 0; copy < m_copies; ++copy) {
        std::uint32_t* const table = m_table.get() + copy * m_entries;
        for (std::size_t entry = 0; entry < m_entries; ++entry) {
            const std::uint64_t tosses = std::exchange(table[entry], 0);
            if (tosses != 0)
                for (std::size_t i = 0; i < m_tossesPerIndex; ++i)
                    slots[digits[i]] += tosses;
            for (std::size_t i = 0; i < m_tossesPerIndex && ++digits[i] == radix; ++i)
                digits[i] = 0;
        }
    }
}

} // namespace simulation
