// Tosses of 3 to 255 coins (other than 4 to 64 dividing 64) on AVX-512:
// each block holds several, straddling its words, so they are not counted
// one by one. Vectors of tosses are cut out of the generated words, one
// toss in each Field-bit lane (4 bits for 3 coins, 8 up to 7 coins, the
// power of two above the coin count up to 63 coins and from 122 on, and 64
// bits, holding 64 of the head counts, in between), and their head counts'
// bits are counted in bit-sliced counters, as whole-word tosses are. The
// words come 16 KB at a time, each chunk made while the one before is cut.
#include "simulation/LaneStream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <variant>

#include "Avx512.h"
#include "BitSlicedCounters.h"
#include "TossesInWords.h"
#include "XoshiroStep.h"

namespace simulation {
namespace {

constexpr std::size_t laneCount = LaneStream::laneCount;

// Blocks generated at a time: 16 KB of words, kept in the first-level cache.
constexpr std::size_t chunkBlocks = 256;

// Cuts tosses out of words: toss e of a cut at bit p is the one at bits
// [p + e·coins, p + (e + 1)·coins), and it lands in the cut's Field-bit lane
// e as the bit of its head count. A cut loads the 64 bytes from p's byte on,
// which hold all its tosses (at most 504 bits from at most bit 7; cuts of
// 65 to 127 and 250 to 255 coins load 128 bytes); which bytes each lane
// takes, and how it masks or shifts them, depends on p's bit within its
// byte alone.
using Bytes = std::array<std::uint8_t, 64>;

[[SIMULATION_AVX512, gnu::always_inline]] inline __m512i asVector(const Bytes& bytes) noexcept
{
    return _mm512_loadu_si512(bytes.data());
}

[[SIMULATION_AVX512, gnu::always_inline]] inline __m512i bytesFrom(const std::uint64_t* words,
                                                                   std::uint64_t position) noexcept
{
    return _mm512_loadu_si512(reinterpret_cast<const unsigned char*>(words) + position / 8);
}

// Up to 7 coins, one or two tosses a byte (Field 8 or 4): a byte permutation
// gathers into each 64-bit lane the bytes that hold its tosses, a
// multishift moves each byte's tosses to its bottom, and a table of 128
// bytes, indexed by a byte's low seven bits, turns them into the bits of
// their head counts.
template <int Field>
struct ByteCut {
    static constexpr std::size_t tossesPerByte = 8 / Field;
    static constexpr std::size_t tosses = 64 * tossesPerByte;

    // Held as vectors, not bytes, which the compiler would reload after
    // every store for fear that the store changed them.
    __m512i gather;
    __m512i shift;
    __m512i table[2];

    [[SIMULATION_AVX512]] ByteCut(std::uint64_t coins, std::size_t bit) noexcept
    {
        assert(8 * tossesPerByte * coins + 7 <= 64);
        Bytes gathered;
        Bytes shifts;
        Bytes tables[2];
        for (std::size_t byte = 0; byte < 64; ++byte) {
            const std::size_t firstOfLane = bit + (byte - byte % 8) * tossesPerByte * coins;
            gathered[byte] = static_cast<std::uint8_t>(firstOfLane / 8 + byte % 8);
            shifts[byte] = static_cast<std::uint8_t>(bit + byte * tossesPerByte * coins - firstOfLane / 8 * 8);
        }
        const std::size_t coinBits = (std::size_t{1} << coins) - 1;
        for (std::size_t index = 0; index < 128; ++index) {
            std::size_t headBits = 0;
            for (std::size_t toss = 0; toss < tossesPerByte; ++toss)
                headBits |= std::size_t{1} << std::popcount((index >> (toss * coins)) & coinBits) << (toss * Field);
            tables[index / 64][index % 64] = static_cast<std::uint8_t>(headBits);
        }
        gather = asVector(gathered);
        shift = asVector(shifts);
        table[0] = asVector(tables[0]);
        table[1] = asVector(tables[1]);
    }

    [[SIMULATION_AVX512, gnu::always_inline]] __m512i headBits(const std::uint64_t* words,
                                                               std::uint64_t position) const noexcept
    {
        const __m512i gathered = _mm512_permutexvar_epi8(gather, bytesFrom(words, position));
        return _mm512_permutex2var_epi8(table[0], _mm512_multishift_epi64_epi8(shift, gathered), table[1]);
    }
};

// What a cut gathers by one or two windows of bytes, built lane by lane:
// the bytes each lane gathers first and, for tosses that may reach past
// them, next; the funnel shift that then lines a toss up; and the mask of
// the toss's bits.
struct Windows {
    Bytes firstBytes{};
    Bytes nextBytes{};
    std::array<std::uint64_t, 8> shifts{};
    std::array<std::uint64_t, 8> masks{};
};

struct WindowVectors {
    __m512i first;
    __m512i next;  // two windows only
    __m512i shift; // two windows only
    __m512i tossBits;

    [[SIMULATION_AVX512]] explicit WindowVectors(const Windows& windows) noexcept
        : first(asVector(windows.firstBytes))
        , next(asVector(windows.nextBytes))
        , shift(_mm512_loadu_si512(windows.shifts.data()))
        , tossBits(_mm512_loadu_si512(windows.masks.data()))
    {
    }
};

// 9 to 63 coins, a toss a Field-bit lane (16, 32 or 64): a byte permutation
// gathers into each lane the bytes from its toss's first byte on, and a
// mask of the toss's bits there leaves them alone to count. Where a toss
// may reach past those bytes, the lane's worth of bytes after them is
// gathered too, and a funnel shift first lines the toss up at bit 0. The
// toss's count of ones picks its bit.
template <int Field, bool TwoWindows>
struct LaneCut : WindowVectors {
    static constexpr std::size_t tosses = 512 / Field;

    [[SIMULATION_AVX512]] LaneCut(std::uint64_t coins, std::size_t bit) noexcept
        : WindowVectors(windows(coins, bit))
    {
    }

    static Windows windows(std::uint64_t coins, std::size_t bit) noexcept
    {
        assert(coins + (TwoWindows ? 0 : 7) <= Field);
        constexpr std::size_t laneBytes = Field / 8;
        Windows windows;
        for (std::size_t lane = 0; lane < tosses; ++lane) {
            const std::size_t start = bit + lane * coins;
            for (std::size_t byte = 0; byte < laneBytes; ++byte) {
                // Past the 64 bytes lie only bits after the toss, which
                // the mask clears: the permutation's index wraps.
                windows.firstBytes[lane * laneBytes + byte] = static_cast<std::uint8_t>((start / 8 + byte) % 64);
                windows.nextBytes[lane * laneBytes + byte] =
                    static_cast<std::uint8_t>((start / 8 + laneBytes + byte) % 64);
            }
            const std::uint64_t coinBits = (std::uint64_t{1} << coins) - 1;
            windows.shifts[lane * Field / 64] |= (start % 8) << (lane * Field % 64);
            windows.masks[lane * Field / 64] |= (TwoWindows ? coinBits : coinBits << (start % 8))
                << (lane * Field % 64);
        }
        return windows;
    }

    [[SIMULATION_AVX512, gnu::always_inline]] __m512i headBits(const std::uint64_t* words,
                                                               std::uint64_t position) const noexcept
    {
        const __m512i bytes = bytesFrom(words, position);
        __m512i toss = _mm512_permutexvar_epi8(first, bytes);
        if constexpr (TwoWindows) {
            const __m512i after = _mm512_permutexvar_epi8(next, bytes);
            if constexpr (Field == 16)
                toss = _mm512_shrdv_epi16(toss, after, shift);
            else if constexpr (Field == 32)
                toss = _mm512_shrdv_epi32(toss, after, shift);
            else
                toss = _mm512_shrdv_epi64(toss, after, shift);
        }
        toss = _mm512_and_si512(toss, tossBits);
        if constexpr (Field == 16)
            return _mm512_sllv_epi16(_mm512_set1_epi16(1), _mm512_popcnt_epi16(toss));
        else if constexpr (Field == 32)
            return _mm512_sllv_epi32(_mm512_set1_epi32(1), _mm512_popcnt_epi32(toss));
        else
            return _mm512_sllv_epi64(_mm512_set1_epi64(1), _mm512_popcnt_epi64(toss));
    }
};

// 65 to 121 coins, a toss a 64-bit lane, eight a cut: a byte permutation
// gathers from 128 bytes each toss's eight bytes from its first byte on and
// the eight after them, which hold it all; the two words, masked, add
// their counts of ones. A lane has room for 64 head counts, not all of
// them: up to 78 coins the lowest 64, from 79 coins (Middle) the 64 about
// the middle, from `lowest` on. Outside them falls one toss in 230 million
// at 78 coins, one in 27 billion at 100 and one in 400 million at 121.
// Such a toss leaves its lane clear; the chunk's counters then gain a bit
// fewer than it has tosses, and its tosses are counted again one by one
// for those outside.
template <bool Middle>
struct WindowCut {
    static constexpr std::size_t tosses = 8;

    __m512i lowBytes;
    __m512i highBytes;
    __m512i lowBits;
    __m512i highBits;
    __m512i lowest;

    [[SIMULATION_AVX512]] WindowCut(std::uint64_t coins, std::size_t bit) noexcept
    {
        assert(coins > 64 && coins + 7 <= 128);
        Bytes low;
        Bytes high;
        alignas(64) std::array<std::uint64_t, 8> lowMasks{};
        alignas(64) std::array<std::uint64_t, 8> highMasks{};
        for (std::size_t toss = 0; toss < tosses; ++toss) {
            const std::size_t start = bit + toss * coins;
            for (std::size_t byte = 0; byte < 8; ++byte) {
                low[8 * toss + byte] = static_cast<std::uint8_t>(start / 8 + byte);
                high[8 * toss + byte] = static_cast<std::uint8_t>(start / 8 + 8 + byte);
            }
            const std::size_t inHigh = start % 8 + coins - 64;
            lowMasks[toss] = ~std::uint64_t{0} << (start % 8);
            highMasks[toss] = inHigh == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inHigh) - 1;
        }
        lowBytes = asVector(low);
        highBytes = asVector(high);
        lowBits = _mm512_load_si512(lowMasks.data());
        highBits = _mm512_load_si512(highMasks.data());
        lowest = _mm512_set1_epi64(static_cast<long long>(lowestHeads(coins)));
    }

    static std::uint64_t lowestHeads(std::uint64_t coins) noexcept { return Middle ? (coins - 63) / 2 : 0; }

    [[SIMULATION_AVX512, gnu::always_inline]] __m512i headBits(const std::uint64_t* words,
                                                               std::uint64_t position) const noexcept
    {
        const __m512i bytes = bytesFrom(words, position);
        const __m512i moreBytes = bytesFrom(words, position + 512);
        const __m512i low = _mm512_and_si512(_mm512_permutex2var_epi8(bytes, lowBytes, moreBytes), lowBits);
        const __m512i high = _mm512_and_si512(_mm512_permutex2var_epi8(bytes, highBytes, moreBytes), highBits);
        __m512i heads = _mm512_add_epi64(_mm512_popcnt_epi64(low), _mm512_popcnt_epi64(high));
        if constexpr (Middle)
            heads = _mm512_sub_epi64(heads, lowest);
        // Outside the window the shift is negative or past 63: no bit.
        return _mm512_sllv_epi64(_mm512_set1_epi64(1), heads);
    }
};

// The bit of each Field-bit lane's head count (Field 128 or 256), from its
// words' counts of ones: added, they pick the bit in the one word that
// holds it. Word j's bit is the count less 64 j: none outside the word, as
// the difference wraps or passes 63.
template <int Field>
[[SIMULATION_AVX512, gnu::always_inline]] inline __m512i bitsOfLaneHeads(__m512i ones) noexcept
{
    static_assert(Field == 128 || Field == 256);
    __m512i heads = _mm512_add_epi64(ones, _mm512_shuffle_epi32(ones, _MM_PERM_BADC));
    if constexpr (Field == 256)
        heads = _mm512_add_epi64(heads, _mm512_shuffle_i64x2(heads, heads, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m512i wordStart = Field == 128 ? _mm512_set_epi64(64, 0, 64, 0, 64, 0, 64, 0)
                                           : _mm512_set_epi64(192, 128, 64, 0, 192, 128, 64, 0);
    return _mm512_sllv_epi64(_mm512_set1_epi64(1), _mm512_sub_epi64(heads, wordStart));
}

// Tosses that fill all but at most six bits of a Field-bit lane (128 or
// 256: 122 to 127 coins, four a cut, and 250 to 255, two a cut): as a
// LaneCut, with each of a toss's words gathered from 128 bytes, with the
// eight bytes after it, and shifted to line the toss up, then masked.
template <int Field>
struct WideCut : WindowVectors {
    static constexpr std::size_t fieldWords = Field / 64;
    static constexpr std::size_t tosses = 8 / fieldWords;

    [[SIMULATION_AVX512]] WideCut(std::uint64_t coins, std::size_t bit) noexcept
        : WindowVectors(windows(coins, bit))
    {
    }

    static Windows windows(std::uint64_t coins, std::size_t bit) noexcept
    {
        assert(coins + 7 > Field && coins <= Field);
        const std::size_t inLast = coins - 64 * (fieldWords - 1);
        const std::uint64_t lastBits = inLast == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inLast) - 1;
        Windows windows;
        for (std::size_t word = 0; word < 8; ++word) {
            const std::size_t start = bit + word / fieldWords * coins + word % fieldWords * 64;
            for (std::size_t byte = 0; byte < 8; ++byte) {
                windows.firstBytes[8 * word + byte] = static_cast<std::uint8_t>(start / 8 + byte);
                windows.nextBytes[8 * word + byte] = static_cast<std::uint8_t>(start / 8 + 8 + byte);
            }
            windows.shifts[word] = start % 8;
            windows.masks[word] = word % fieldWords == fieldWords - 1 ? lastBits : ~std::uint64_t{0};
        }
        return windows;
    }

    [[SIMULATION_AVX512, gnu::always_inline]] __m512i headBits(const std::uint64_t* words,
                                                               std::uint64_t position) const noexcept
    {
        const __m512i bytes = bytesFrom(words, position);
        const __m512i moreBytes = bytesFrom(words, position + 512);
        const __m512i low = _mm512_permutex2var_epi8(bytes, first, moreBytes);
        const __m512i high = _mm512_permutex2var_epi8(bytes, next, moreBytes);
        const __m512i tossWords = _mm512_shrdv_epi64(low, high, shift);
        return bitsOfLaneHeads<Field>(_mm512_popcnt_epi64(_mm512_and_si512(tossWords, tossBits)));
    }
};

// 128 to 249 coins, a toss a 256-bit lane, two a cut: as a LaneCut, with a
// toss's four words gathered from 64 bytes and masked each.
struct LongCut {
    static constexpr std::size_t tosses = 2;

    __m512i first;
    __m512i tossBits;

    [[SIMULATION_AVX512]] LongCut(std::uint64_t coins, std::size_t bit) noexcept
    {
        assert(coins >= 128 && coins + 7 <= 256);
        Bytes firstBytes;
        alignas(64) std::array<std::uint64_t, 8> masks{};
        for (std::size_t word = 0; word < 8; ++word) {
            const std::size_t tossStart = bit + word / 4 * coins;
            const std::size_t wordStart = tossStart / 8 * 8 + word % 4 * 64;
            for (std::size_t byte = 0; byte < 8; ++byte)
                firstBytes[8 * word + byte] = static_cast<std::uint8_t>(wordStart / 8 + byte);
            // The toss's bits [tossStart, tossStart + coins) that lie in the
            // word, if it reaches the word at all.
            const std::size_t tossEnd = tossStart + coins;
            if (tossEnd <= wordStart)
                continue;
            const std::size_t from = std::max(tossStart, wordStart) - wordStart;
            const std::size_t to = std::min(tossEnd, wordStart + 64) - wordStart;
            const std::uint64_t below = to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
            masks[word] = below & ~((std::uint64_t{1} << from) - 1);
        }
        first = asVector(firstBytes);
        tossBits = _mm512_load_si512(masks.data());
    }

    [[SIMULATION_AVX512, gnu::always_inline]] __m512i headBits(const std::uint64_t* words,
                                                               std::uint64_t position) const noexcept
    {
        const __m512i tossWords = _mm512_permutexvar_epi8(first, bytesFrom(words, position));
        return bitsOfLaneHeads<256>(_mm512_popcnt_epi64(_mm512_and_si512(tossWords, tossBits)));
    }
};

// The cuts for tosses of a number of coins, one for each bit within a byte.
template <class Cut>
class TossCutter {
public:
    explicit TossCutter(std::uint64_t coins) noexcept
        : m_atBit{Cut(coins, 0), Cut(coins, 1), Cut(coins, 2), Cut(coins, 3),
                  Cut(coins, 4), Cut(coins, 5), Cut(coins, 6), Cut(coins, 7)}
    {
    }

    [[nodiscard]] const Cut& at(std::uint64_t position) const noexcept { return m_atBit[position % 8]; }

private:
    std::array<Cut, 8> m_atBit;
};

// The first `lanes` Field-bit lanes of a vector set, the rest clear.
template <int Field>
[[SIMULATION_AVX512]] __m512i firstLanes(std::size_t lanes) noexcept
{
    alignas(64) std::array<std::uint64_t, 8> words{};
    const std::size_t bits = lanes * Field;
    for (std::size_t word = 0; word < bits / 64; ++word)
        words[word] = ~std::uint64_t{0};
    if (bits % 64 != 0)
        words[bits / 64] = (std::uint64_t{1} << (bits % 64)) - 1;
    return _mm512_load_si512(words.data());
}

// The lanes' next blocks, written one at a time: made while cuts are
// counted, the generator's steps fill execution ports that the cuts leave
// idle, and the cuts' those that the steps' chain of dependent operations
// leaves idle.
class BlockMaker {
public:
    explicit BlockMaker(const LaneStream::Lanes& lanes) noexcept { std::memcpy(m_s, lanes.s, sizeof m_s); }

    void saveTo(LaneStream::Lanes& lanes) const noexcept { std::memcpy(lanes.s, m_s, sizeof m_s); }

    void writeTo(std::uint64_t* words) noexcept { m_out = words; }

    [[SIMULATION_AVX512, gnu::always_inline]] void operator()() noexcept
    {
        Vector<64> block;
        step(m_s[0], m_s[1], m_s[2], m_s[3], block);
        std::memcpy(m_out, &block, sizeof block);
        m_out += laneCount;
    }

private:
    Vector<64> m_s[4];
    std::uint64_t* m_out = nullptr;
};

// The words' successive cuts, from a bit on. Cuts of eight tosses or more
// span whole bytes, so they all start at one bit within a byte and share a
// cut; fewer tosses take each cut by the bit it starts at.
template <class Cut>
class Cuts {
public:
    static constexpr bool shareACut = Cut::tosses % 8 == 0;

    [[SIMULATION_AVX512]] Cuts(const TossCutter<Cut>& cutter, const std::uint64_t* words, std::uint64_t position,
                               std::uint64_t coins) noexcept
        : m_cutter(cutter)
        , m_cut(sharedCut(cutter, position))
        , m_words(words)
        , m_position(position)
        , m_cutBits(Cut::tosses * coins)
    {
    }

    [[SIMULATION_AVX512, gnu::always_inline]] __m512i operator()() noexcept
    {
        __m512i bits;
        if constexpr (shareACut)
            bits = m_cut.headBits(m_words, m_position);
        else
            bits = m_cutter.at(m_position).headBits(m_words, m_position);
        m_position += m_cutBits;
        return bits;
    }

private:
    static auto sharedCut(const TossCutter<Cut>& cutter, std::uint64_t position) noexcept
    {
        if constexpr (shareACut)
            return cutter.at(position);
        else
            return std::monostate{};
    }

    const TossCutter<Cut>& m_cutter;
    decltype(sharedCut(std::declval<const TossCutter<Cut>&>(), 0)) m_cut;
    const std::uint64_t* m_words;
    std::uint64_t m_position;
    std::uint64_t m_cutBits;
};

// Adds `cuts` cuts, fewer than 2^Depth, to the counters: a group of each
// power of two in their number, from the largest.
template <int Depth, int Field, class Cut>
[[SIMULATION_AVX512, gnu::always_inline]] inline void
addFewerCuts(std::uint64_t cuts, Cuts<Cut>& next, BitSlicedCounters& counters, std::uint64_t* counts) noexcept
{
    if constexpr (Depth > 0) {
        if ((cuts >> (Depth - 1)) % 2 != 0)
            addCarry<Field>(counters, Depth - 1, addVectors<Depth - 1>(counters, next), counts);
        addFewerCuts<Depth - 1, Field>(cuts, next, counters, counts);
    }
}

// Cuts are added in groups of 2^groupDepth, each unrolled: 64, or 32 for the
// cuts of 65 to 121 coins, whose unrolled group of 64, with a block made
// beside each cut, ran at 0.54 of the generator's rate at 100 coins, and
// that of 32 at 0.81.
template <class Cut>
constexpr int groupDepth = 6;
template <bool Middle>
constexpr int groupDepth<WindowCut<Middle>> = 5;

// Adds the cuts of `tosses` tosses from bit `position` of the words to the
// counters, a group at a time where it can, and makes `blocks` blocks
// meanwhile. A shared cut makes a block beside every cut of the groups while
// the blocks last, with no branch: 100 coins went from 0.79 of the
// generator's rate to 0.82 that way. Cuts taken by their bit spread the
// blocks over all the groups instead, with a branch a cut: without it, 200
// and 255 coins fell from 0.62 to 0.47.
template <int Field, class Cut>
[[SIMULATION_AVX512, gnu::always_inline]] inline void
countCuts(const TossCutter<Cut>& cutter, const std::uint64_t* words, std::uint64_t coins, std::uint64_t position,
          std::uint64_t tosses, BitSlicedCounters& counters, std::uint64_t* counts, BlockMaker& maker,
          std::size_t blocks) noexcept
{
    constexpr int depth = groupDepth<Cut>;
    constexpr std::uint64_t groupCuts = std::uint64_t{1} << depth;
    Cuts<Cut> next(cutter, words, position, coins);
    std::uint64_t cuts = tosses / Cut::tosses;
    if constexpr (Cuts<Cut>::shareACut) {
        auto nextWithBlock = [&] [[SIMULATION_AVX512, gnu::always_inline]] {
            maker();
            return next();
        };
        for (; cuts >= groupCuts && blocks >= groupCuts; cuts -= groupCuts, blocks -= groupCuts)
            addCarry<Field>(counters, depth, addVectors<depth>(counters, nextWithBlock), counts);
        for (; cuts >= groupCuts; cuts -= groupCuts)
            addCarry<Field>(counters, depth, addVectors<depth>(counters, next), counts);
    } else {
        std::size_t along = 0;
        // Each of a group's unrolled cuts makes a block or not alike from
        // group to group, so the branch is foreseen.
        auto nextMaybeWithBlock = [&] [[SIMULATION_AVX512, gnu::always_inline]] {
            if (along != 0) {
                --along;
                maker();
            }
            return next();
        };
        for (; cuts >= groupCuts; cuts -= groupCuts) {
            const std::uint64_t groups = cuts / groupCuts;
            along = std::min<std::size_t>(groupCuts, (blocks + groups - 1) / groups);
            blocks -= along;
            addCarry<Field>(counters, depth, addVectors<depth>(counters, nextMaybeWithBlock), counts);
        }
    }
    // The blocks left are made after the last cuts: made beside them as
    // well, a chunk took 1.3 to 1.5 times as long (100 and 65 coins).
    addFewerCuts<depth, Field>(cuts, next, counters, counts);
    if (tosses % Cut::tosses != 0) {
        const __m512i lastBits = _mm512_and_si512(next(), firstLanes<Field>(tosses % Cut::tosses));
        addCarry<Field>(counters, 0, lastBits, counts);
    }
    for (; blocks > 0; --blocks)
        maker();
}

// Whether a cut's lanes hold only a window of the head counts.
template <class Cut>
constexpr bool holdsAWindow = requires(std::uint64_t coins)
{
    Cut::lowestHeads(coins);
};

// The head count that bit 0 of a cut's lane stands for.
template <class Cut>
std::uint64_t lowestHeads(std::uint64_t coins) noexcept
{
    if constexpr (holdsAWindow<Cut>)
        return Cut::lowestHeads(coins);
    else
        return 0;
}

template <int Field, class Cut>
[[SIMULATION_AVX512]] std::int64_t tallyShortTossesAvx512(LaneStream::Lanes& lanes, std::uint64_t coins,
                                                          std::size_t blocks, std::uint64_t& carried,
                                                          std::uint64_t& needed, std::uint64_t* slots) noexcept
{
    assert((holdsAWindow<Cut> || coins < Field) && needed >= 1 && needed <= coins);
    const std::uint64_t lowest = lowestHeads<Cut>(coins);
    std::uint64_t counted = 0;
    // A chunk's cuts are counted while the next chunk is made in the other
    // buffer. Two blocks more than are filled, so that a cut near the end
    // reads within the array.
    alignas(64) std::array<std::uint64_t, (chunkBlocks + 2) * laneCount> buffers[2]{};
    const TossCutter<Cut> cutter(coins);
    BitSlicedCounters counters;
    for (__m512i& plane : counters.planes)
        plane = _mm512_setzero_si512();
    std::array<std::uint64_t, Field> counts{};
    BlockMaker maker(lanes);
    std::size_t chunk = std::min(chunkBlocks, blocks);
    maker.writeTo(buffers[0].data());
    for (std::size_t block = 0; block < chunk; ++block)
        maker();
    std::size_t made = chunk;
    std::int64_t ended = 0;
    for (std::size_t current = 0; chunk > 0; current = 1 - current) {
        const std::uint64_t* words = buffers[current].data();
        const std::size_t nextChunk = std::min(chunkBlocks, blocks - made);
        maker.writeTo(buffers[1 - current].data());
        const std::uint64_t bits = 64 * laneCount * chunk;
        // The toss under way ends in the chunk: a toss is shorter than a block.
        ++slots[carried + onesBetween(words, 0, needed)];
        const std::uint64_t whole = (bits - needed) / coins;
        countCuts<Field>(cutter, words, coins, needed, whole, counters, counts.data(), maker, nextChunk);
        if constexpr (holdsAWindow<Cut>) {
            // Each toss in the window adds one bit to the counters.
            const std::uint64_t countedNow = bitsAdded<Field>(counters, counts.data());
            if (countedNow - counted != whole) [[unlikely]]
                addTossesOutside(words, needed, whole, coins, lowest, slots);
            counted = countedNow;
        }
        ended += static_cast<std::int64_t>(whole + 1);
        const std::uint64_t unfinished = needed + whole * coins;
        carried = onesBetween(words, unfinished, bits);
        needed = coins - (bits - unfinished);
        made += nextChunk;
        chunk = nextChunk;
    }
    maker.saveTo(lanes);
    addCounters<Field>(counters, counts.data());
    for (std::uint64_t bit = 0; bit < Field && lowest + bit <= coins; ++bit)
        slots[lowest + bit] += counts[bit];
    return ended;
}

// Tosses of `coins` coins in Field-bit lanes, where a lane's first byte
// holds enough of a toss that one window of bytes holds it all.
template <int Field>
std::int64_t tallyLaneTosses(LaneStream::Lanes& lanes, std::uint64_t coins, std::size_t blocks, std::uint64_t& carried,
                             std::uint64_t& needed, std::uint64_t* slots) noexcept
{
    if (coins + 7 <= Field)
        return tallyShortTossesAvx512<Field, LaneCut<Field, false>>(lanes, coins, blocks, carried, needed, slots);
    return tallyShortTossesAvx512<Field, LaneCut<Field, true>>(lanes, coins, blocks, carried, needed, slots);
}

} // namespace

std::int64_t LaneStream::tallyShortTosses(std::uint64_t coins, std::size_t blocks, std::uint64_t& carried,
                                          std::uint64_t& needed, std::uint64_t* slots) noexcept
{
    if (coins == 3)
        return tallyShortTossesAvx512<4, ByteCut<4>>(m_lanes, coins, blocks, carried, needed, slots);
    if (coins < 8)
        return tallyShortTossesAvx512<8, ByteCut<8>>(m_lanes, coins, blocks, carried, needed, slots);
    if (coins < 16)
        return tallyLaneTosses<16>(m_lanes, coins, blocks, carried, needed, slots);
    if (coins < 32)
        return tallyLaneTosses<32>(m_lanes, coins, blocks, carried, needed, slots);
    if (coins < 64)
        return tallyLaneTosses<64>(m_lanes, coins, blocks, carried, needed, slots);
    if (coins <= 78)
        return tallyShortTossesAvx512<64, WindowCut<false>>(m_lanes, coins, blocks, carried, needed, slots);
    if (coins + 7 <= 128)
        return tallyShortTossesAvx512<64, WindowCut<true>>(m_lanes, coins, blocks, carried, needed, slots);
    if (coins < 128)
        return tallyShortTossesAvx512<128, WideCut<128>>(m_lanes, coins, blocks, carried, needed, slots);
    if (coins + 7 <= 256)
        return tallyShortTossesAvx512<256, LongCut>(m_lanes, coins, blocks, carried, needed, slots);
    return tallyShortTossesAvx512<256, WideCut<256>>(m_lanes, coins, blocks, carried, needed, slots);
}

} // namespace simulation
