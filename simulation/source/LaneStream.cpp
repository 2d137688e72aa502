#include "simulation/LaneStream.h"

#include "simulation/TossPath.h"
#include "simulation/Xoshiro256Jump.h"
#include "simulation/Xoshiro256PlusPlus.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numeric>

#include "XoshiroStep.h"
#ifdef SIMULATION_X86
#include "Avx512.h"
#include "BitSlicedCounters.h"
#endif

namespace simulation {
namespace {

using Lanes = LaneStream::Lanes;
constexpr std::size_t laneCount = LaneStream::laneCount;

void generateScalar(Lanes& lanes, std::uint64_t* out, std::size_t blocks) noexcept
{
    auto& s = lanes.s;
    for (std::size_t block = 0; block < blocks; ++block, out += laneCount) {
        for (std::size_t i = 0; i < laneCount; ++i)
            out[i] = stepLane(s, i);
    }
}

#ifdef SIMULATION_X86
[[gnu::target("avx2")]] void generateAvx2(Lanes& lanes, std::uint64_t* out, std::size_t blocks) noexcept
{
    using V = Vector<32>; // lanes 0-3, then 4-7
    V s[4][2];
    std::memcpy(s, lanes.s, sizeof s);
    for (std::size_t block = 0; block < blocks; ++block, out += laneCount) {
        for (std::size_t half = 0; half < 2; ++half) {
            V result;
            step(s[0][half], s[1][half], s[2][half], s[3][half], result);
            std::memcpy(out + half * laneCount / 2, &result, sizeof result);
        }
    }
    std::memcpy(lanes.s, s, sizeof s);
}

[[gnu::target("avx512f")]] void generateAvx512(Lanes& lanes, std::uint64_t* out, std::size_t blocks) noexcept
{
    using V = Vector<64>;
    V s[4];
    std::memcpy(s, lanes.s, sizeof s);
    for (std::size_t block = 0; block < blocks; ++block, out += laneCount) {
        V result;
        step(s[0], s[1], s[2], s[3], result);
        std::memcpy(out, &result, sizeof result);
    }
    std::memcpy(lanes.s, s, sizeof s);
}
#endif

std::uint64_t onesScalar(const std::uint64_t* words, std::size_t count) noexcept
{
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total += static_cast<std::uint64_t>(std::popcount(words[i]));
    return total;
}

#ifdef SIMULATION_X86
[[SIMULATION_AVX512]] std::uint64_t onesAvx512(const std::uint64_t* words, std::size_t count) noexcept
{
    __m512i sum = _mm512_setzero_si512();
    std::size_t i = 0;
    for (; i + laneCount <= count; i += laneCount)
        sum = _mm512_add_epi64(sum, _mm512_popcnt_epi64(_mm512_loadu_si512(words + i)));
    std::uint64_t lanesSum[laneCount];
    _mm512_storeu_si512(lanesSum, sum);
    return std::accumulate(std::begin(lanesSum), std::end(lanesSum), onesScalar(words + i, count - i));
}

// Generates words and, beside them, their counts of ones: each word's, packed
// into bytes, and their running total at each block, summed by one psadbw.
// Done while the words are generated, the counting fills execution slots that
// the generator's dependency chain leaves idle.
[[SIMULATION_AVX512]] void generateCountingAvx512(Lanes& lanes, std::uint64_t* out, std::size_t blocks,
                                                  const LaneStream::RunningOnes& ones) noexcept
{
    using V = Vector<64>;
    V s[4];
    std::memcpy(s, lanes.s, sizeof s);
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t total = 0;
    for (std::size_t block = 0; block < blocks; ++block, out += laneCount) {
        V result;
        step(s[0], s[1], s[2], s[3], result);
        const auto words = reinterpret_cast<const __m512i&>(result);
        _mm512_storeu_si512(out, words);
        const __m128i counts = _mm512_cvtepi64_epi8(_mm512_popcnt_epi64(words)); // eight bytes, the rest zero
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&ones.inWord[laneCount * block]), counts);
        ones.beforeBlock[block] = total;
        total += static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_sad_epu8(counts, zero)));
    }
    ones.beforeBlock[blocks] = total;
    std::memcpy(lanes.s, s, sizeof s);
}

// Each Field-bit field of the words as the bit of its head count in the
// field (Field heads sets none).
template <int Field>
[[SIMULATION_AVX512, gnu::always_inline]] inline __m512i headBits(__m512i words) noexcept
{
    if constexpr (Field == 64) {
        return _mm512_sllv_epi64(_mm512_set1_epi64(1), _mm512_popcnt_epi64(words));
    } else if constexpr (Field == 32) {
        return _mm512_sllv_epi32(_mm512_set1_epi32(1), _mm512_popcnt_epi32(words));
    } else if constexpr (Field == 16) {
        return _mm512_sllv_epi16(_mm512_set1_epi16(1), _mm512_popcnt_epi16(words));
    } else if constexpr (Field == 8) {
        // A byte's count looked up as its bit; there is no shift of bytes.
        const __m512i bitOfCount =
            _mm512_broadcast_i32x4(_mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0));
        return _mm512_shuffle_epi8(bitOfCount, _mm512_popcnt_epi8(words));
    } else if constexpr (Field == 4) {
        // Each nibble looked up as the bit of its count of ones.
        const __m512i bitOfNibble =
            _mm512_broadcast_i32x4(_mm_setr_epi8(1, 2, 2, 4, 2, 4, 4, 8, 2, 4, 4, 8, 4, 8, 8, 0));
        const __m512i lowNibbles = _mm512_set1_epi8(0x0f);
        const __m512i low = _mm512_shuffle_epi8(bitOfNibble, _mm512_and_si512(words, lowNibbles));
        const __m512i high =
            _mm512_shuffle_epi8(bitOfNibble, _mm512_and_si512(_mm512_srli_epi16(words, 4), lowNibbles));
        return _mm512_or_si512(low, _mm512_slli_epi16(high, 4));
    } else {
        static_assert(Field == 2);
        // In a pair of bits, no heads sets the low bit and one head the high.
        const __m512i lowBits = _mm512_set1_epi8(0x55);
        const __m512i noHeads = _mm512_andnot_si512(_mm512_or_si512(words, _mm512_srli_epi64(words, 1)), lowBits);
        const __m512i oneHead = _mm512_andnot_si512(lowBits, _mm512_xor_si512(words, _mm512_slli_epi64(words, 1)));
        return _mm512_or_si512(noHeads, oneHead);
    }
}

// The lanes' next blocks of tosses of Field coins, one toss per Field-bit
// field of a word, each as headBits makes it.
template <int Field>
struct HeadBits {
    Vector<64> s[4];

    [[SIMULATION_AVX512, gnu::always_inline]] __m512i operator()() noexcept
    {
        Vector<64> result;
        step(s[0], s[1], s[2], s[3], result);
        return headBits<Field>(reinterpret_cast<const __m512i&>(result));
    }
};

// 2, 4, 8, 16, 32 or 64 coins: each head count's bit of each field gets a
// counter, added to in bit-sliced planes, so that no table is written while
// the lanes run.
template <int Field>
[[SIMULATION_AVX512]] void tallyFieldTossesAvx512(Lanes& lanes, std::size_t blocks, std::uint64_t* slots) noexcept
{
    constexpr int groupDepth = 6; // 64 blocks added by carry-save adders alone
    constexpr std::uint64_t tossesPerBlock = 64 * laneCount / Field;
    HeadBits<Field> next;
    std::memcpy(next.s, lanes.s, sizeof next.s);
    BitSlicedCounters counters;
    for (__m512i& plane : counters.planes)
        plane = _mm512_setzero_si512();
    const std::uint64_t fewerHeadsBefore = std::accumulate(slots, slots + Field, std::uint64_t{0});
    for (std::size_t group = 0; group < blocks >> groupDepth; ++group)
        addCarry<Field>(counters, groupDepth, addVectors<groupDepth>(counters, next), slots);
    for (std::size_t block = 0; block < blocks % (std::size_t{1} << groupDepth); ++block)
        addCarry<Field>(counters, 0, next(), slots);
    addCounters<Field>(counters, slots);
    const std::uint64_t fewerHeads = std::accumulate(slots, slots + Field, std::uint64_t{0}) - fewerHeadsBefore;
    slots[Field] += tossesPerBlock * blocks - fewerHeads;
    std::memcpy(lanes.s, next.s, sizeof next.s);
}

// For e = 1 ... 512, entry e - 1 masks a block's bits below bit e.
alignas(64) constexpr auto blockBitsBelow = [] {
    std::array<std::array<std::uint64_t, laneCount>, 64 * laneCount> masks{};
    for (std::size_t end = 1; end <= masks.size(); ++end)
        for (std::size_t word = 0; word < laneCount; ++word) {
            const std::size_t below = std::min<std::size_t>(64, end - std::min(end, 64 * word));
            masks[end - 1][word] = below == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << below) - 1;
        }
    return masks;
}();

// Tosses' heads from each lane's count of ones from a stretch's start to the
// tosses' ends. Sixteen ends' counts are summed at once, by one
// transposition: summed one at a time, each would cost a handful of
// shuffles on the ports the lanes need. The sums are then recorded one a
// block and one an end while the lanes run on, on ports the lanes leave
// idle; a group's sums wait for the next group, so that they are read long
// after they were stored. A toss's heads are the difference between its
// end's sum and the one before.
template <class Record>
class TossEnds {
    static constexpr std::size_t groupSize = 2 * laneCount;

public:
    // A block holds 512 ones at most, so a stretch's sums fit 32 bits; the
    // ends left when it ends are recorded without the lanes running beside,
    // which costs little once every 65,536 blocks.
    static constexpr std::size_t stretchBlocks = std::size_t{1} << 16;

    // The ends' counts and sums, kept apart from the rest so that the rest
    // can stay in registers.
    struct Kept {
        __m512i group[groupSize];
        alignas(64) std::uint32_t sums[2][groupSize];
    };

    // `carried`: the heads of the first toss drawn before the call.
    TossEnds(Kept& kept, std::uint64_t carried, Record& record) noexcept
        : m_kept(kept)
        , m_lastSum(0 - carried)
        , m_record(record)
    {
    }

    // Keeps the counts to a toss's end, and records a sum waiting, if any.
    [[SIMULATION_AVX512, gnu::always_inline]] void add(__m512i onesToEnd) noexcept
    {
        recordNext();
        m_kept.group[m_inGroup++] = onesToEnd;
        if (m_inGroup < groupSize)
            return;
        m_inGroup = 0;
        _mm512_store_si512(m_kept.sums[m_groups++ % 2], pairedSums(m_kept.group));
        // The group before is recorded by now: one sum was recorded for
        // each end of this one.
        assert(m_toRecord == m_recordEnd);
        m_toRecord = m_kept.sums[m_groups % 2];
        m_recordEnd = m_toRecord + (m_groups > 1 ? groupSize : 0);
    }

    // Records one of the sums waiting, if any: called once a block too.
    [[gnu::always_inline]] void recordNext() noexcept
    {
        if (m_toRecord != m_recordEnd)
            record(*m_toRecord++);
    }

    // Records the stretch's ends not yet recorded; the next stretch begins
    // `onesInStretch` ones on.
    [[SIMULATION_AVX512, gnu::always_inline]] void endStretch(std::uint64_t onesInStretch) noexcept
    {
        while (m_toRecord != m_recordEnd)
            record(*m_toRecord++);
        if (m_groups > 0)
            for (const std::uint32_t atEnd : m_kept.sums[(m_groups - 1) % 2])
                record(atEnd);
        for (const __m512i& onesToEnd : std::span(m_kept.group).first(m_inGroup))
            record(static_cast<std::uint64_t>(_mm512_reduce_add_epi64(onesToEnd)));
        m_ended += static_cast<std::int64_t>(m_groups * groupSize + m_inGroup);
        m_groups = 0;
        m_inGroup = 0;
        m_toRecord = m_recordEnd = nullptr;
        m_lastSum -= onesInStretch;
    }

    [[nodiscard]] std::int64_t ended() const noexcept { return m_ended; }
    // The heads of the toss not yet ended, once the last stretch has ended.
    [[nodiscard]] std::uint64_t carried() const noexcept { return 0 - m_lastSum; }

private:
    // `atEnd`: the ones from the stretch's start to a toss's end.
    [[gnu::always_inline]] void record(std::uint64_t atEnd) noexcept
    {
        m_record(atEnd - m_lastSum);
        m_lastSum = atEnd;
    }

    // The vectors' 128-bit parts picked by Even, plus those picked by Odd.
    template <int Even, int Odd>
    [[SIMULATION_AVX512, gnu::always_inline]] static __m512i addParts(__m512i a, __m512i b) noexcept
    {
        return _mm512_add_epi64(_mm512_shuffle_i64x2(a, b, Even), _mm512_shuffle_i64x2(a, b, Odd));
    }

    // Word i: the sum of vector i's words. Each step halves the vectors,
    // keeping every vector's partial sums apart: words, then 128-bit parts
    // twice.
    [[SIMULATION_AVX512, gnu::always_inline]] static __m512i transposedSums(const __m512i* vectors) noexcept
    {
        __m512i pairs[laneCount / 2];
#pragma GCC unroll 4 // kept in registers
        for (std::size_t i = 0; i < laneCount / 2; ++i)
            pairs[i] = _mm512_add_epi64(_mm512_unpacklo_epi64(vectors[2 * i], vectors[2 * i + 1]),
                                        _mm512_unpackhi_epi64(vectors[2 * i], vectors[2 * i + 1]));
        constexpr int even = 0x88; // parts 0, 2 of a, then of b
        constexpr int odd = 0xdd;  // parts 1, 3
        return addParts<even, odd>(addParts<even, odd>(pairs[0], pairs[1]), addParts<even, odd>(pairs[2], pairs[3]));
    }

    // 32-bit field i: the sum of vector i's words, for sixteen vectors.
    // Counts fit 32 bits, so two vectors share one, each word's low half
    // holding an even vector's count and its high half the next's.
    [[SIMULATION_AVX512, gnu::always_inline]] static __m512i pairedSums(const __m512i* vectors) noexcept
    {
        constexpr __mmask16 highHalves = 0xaaaa;
        __m512i paired[laneCount];
#pragma GCC unroll 8
        for (std::size_t i = 0; i < laneCount; ++i)
            paired[i] = _mm512_mask_shuffle_epi32(vectors[2 * i], highHalves, vectors[2 * i + 1], _MM_PERM_CCAA);
        return transposedSums(paired);
    }

    Kept& m_kept;
    std::size_t m_inGroup = 0;
    std::size_t m_groups = 0; // summed in this stretch
    const std::uint32_t* m_toRecord = nullptr;
    const std::uint32_t* m_recordEnd = nullptr;
    // The ones from the stretch's start to the last end recorded, modulo
    // 2^64: below zero while that end lies in an earlier stretch.
    std::uint64_t m_lastSum;
    std::int64_t m_ended = 0;
    Record& m_record;
};

// Each lane counts the ones of its words from the stretch's start; where a
// toss ends, the block is masked to the bits before the end. Tosses of a
// block's bits or more end at most once a block, shorter ones up to twice
// (256 coins and more).
template <class Record>
[[SIMULATION_AVX512]] std::int64_t tallyTossEndsAvx512(Lanes& lanes, std::uint64_t coins, std::size_t blocks,
                                                       std::uint64_t& carried, std::uint64_t& needed,
                                                       Record record) noexcept
{
    constexpr std::uint64_t blockBits = 64 * laneCount;
    using V = Vector<64>;
    V s[4];
    std::memcpy(s, lanes.s, sizeof s);
    typename TossEnds<Record>::Kept kept;
    TossEnds ends(kept, carried, record);
    std::uint64_t left = needed;
    for (std::size_t blocksLeft = blocks; blocksLeft > 0;) {
        const std::size_t stretch = std::min(blocksLeft, ends.stretchBlocks);
        blocksLeft -= stretch;
        __m512i onesBefore = _mm512_setzero_si512(); // per lane, from the stretch's start
        for (std::size_t stretchLeft = stretch; stretchLeft > 0; --stretchLeft) {
            V result;
            step(s[0], s[1], s[2], s[3], result);
            const auto words = reinterpret_cast<const __m512i&>(result);
            while (left <= blockBits) {
                const __m512i belowEnd = _mm512_load_si512(blockBitsBelow[left - 1].data());
                ends.add(_mm512_add_epi64(onesBefore, _mm512_popcnt_epi64(_mm512_and_si512(words, belowEnd))));
                left += coins;
            }
            onesBefore = _mm512_add_epi64(onesBefore, _mm512_popcnt_epi64(words));
            left -= blockBits;
            ends.recordNext();
        }
        ends.endStretch(static_cast<std::uint64_t>(_mm512_reduce_add_epi64(onesBefore)));
    }
    carried = ends.carried();
    needed = left;
    std::memcpy(lanes.s, s, sizeof s);
    return ends.ended();
}
#endif

} // namespace

LaneStream::LaneStream(std::uint64_t seed, InstructionSet set)
    : m_set(isSupported(set) ? set : InstructionSet::Scalar)
{
    reseed(seed);
}

void LaneStream::reseed(std::uint64_t seed) noexcept
{
    Xoshiro256PlusPlus generator(seed);
    for (std::size_t lane = 0; lane < laneCount; ++lane) {
        for (std::size_t word = 0; word < 4; ++word)
            m_lanes.s[word][lane] = generator.state()[word];
        generator.jump();
    }
}

void LaneStream::jump(std::uint64_t blocks) noexcept
{
    // Xoshiro256PlusPlus::jump for all lanes at once.
    const auto polynomial = Xoshiro256Jump::bySteps(blocks);
    Lanes jumped{};
    std::uint64_t unused[laneCount];
    for (const std::uint64_t word : polynomial.coefficients()) {
        for (int bit = 0; bit < 64; ++bit) {
            if ((word >> bit) & 1U) {
                for (std::size_t i = 0; i < 4; ++i)
                    for (std::size_t lane = 0; lane < laneCount; ++lane)
                        jumped.s[i][lane] ^= m_lanes.s[i][lane];
            }
            generateScalar(m_lanes, unused, 1);
        }
    }
    m_lanes = jumped;
}

void LaneStream::fill(std::span<std::uint64_t> words) noexcept
{
    assert(words.size() % laneCount == 0);
    const std::size_t blocks = words.size() / laneCount;
    switch (m_set) {
#ifdef SIMULATION_X86
    case InstructionSet::Avx2: return generateAvx2(m_lanes, words.data(), blocks);
    case InstructionSet::Avx512: return generateAvx512(m_lanes, words.data(), blocks);
#endif
    default: return generateScalar(m_lanes, words.data(), blocks);
    }
}

#ifdef SIMULATION_X86
void LaneStream::tallyFieldTosses(std::uint64_t coins, std::size_t blocks, std::span<std::uint64_t> slots) noexcept
{
    assert(m_set == InstructionSet::Avx512 && slots.size() > coins);
    switch (coins) {
    case 2: return tallyFieldTossesAvx512<2>(m_lanes, blocks, slots.data());
    case 4: return tallyFieldTossesAvx512<4>(m_lanes, blocks, slots.data());
    case 8: return tallyFieldTossesAvx512<8>(m_lanes, blocks, slots.data());
    case 16: return tallyFieldTossesAvx512<16>(m_lanes, blocks, slots.data());
    case 32: return tallyFieldTossesAvx512<32>(m_lanes, blocks, slots.data());
    default: assert(coins == 64); return tallyFieldTossesAvx512<64>(m_lanes, blocks, slots.data());
    }
}

std::int64_t LaneStream::tallyTosses(std::uint64_t coins, std::size_t blocks, std::uint64_t& carried,
                                     std::uint64_t& needed, HeadCounts& heads) noexcept
{
    assert(m_set == InstructionSet::Avx512 && coins > 2 && needed >= 1 && needed <= coins);
    if (tossPath(static_cast<std::int32_t>(coins), true, m_set) == TossPath::CutsInTheLanes) {
        assert(!heads.listed);
        return tallyShortTosses(coins, blocks, carried, needed, heads.data);
    }
    if (!heads.listed)
        return tallyTossEndsAvx512(m_lanes, coins, blocks, carried, needed,
                                   [slots = heads.data](std::uint64_t count) { ++slots[count]; });
    return tallyTossEndsAvx512(m_lanes, coins, blocks, carried, needed,
                               [&list = heads.data](std::uint64_t count) { *list++ = count; });
}
#else
// Only the AVX-512 code counts in the lanes (tossPath).
void LaneStream::tallyFieldTosses(std::uint64_t, std::size_t, std::span<std::uint64_t>) noexcept
{
    std::abort();
}

std::int64_t LaneStream::tallyTosses(std::uint64_t, std::size_t, std::uint64_t&, std::uint64_t&, HeadCounts&) noexcept
{
    std::abort();
}
#endif

std::uint64_t LaneStream::countOnes(std::span<const std::uint64_t> words) const noexcept
{
#ifdef SIMULATION_X86
    if (m_set == InstructionSet::Avx512)
        return onesAvx512(words.data(), words.size());
#endif
    return onesScalar(words.data(), words.size());
}

void LaneStream::fill(std::span<std::uint64_t> words, RunningOnes ones) noexcept
{
    assert(words.size() % laneCount == 0 && ones.beforeBlock.size() == words.size() / laneCount + 1 &&
           ones.inWord.size() == words.size());
#ifdef SIMULATION_X86
    if (m_set == InstructionSet::Avx512)
        return generateCountingAvx512(m_lanes, words.data(), words.size() / laneCount, ones);
#endif
    fill(words);
    countRunningOnes(words, ones);
}

void LaneStream::countRunningOnes(std::span<const std::uint64_t> words, RunningOnes ones) noexcept
{
    std::uint64_t total = 0;
    for (std::size_t j = 0; j < words.size(); ++j) {
        if (j % laneCount == 0)
            ones.beforeBlock[j / laneCount] = total;
        ones.inWord[j] = static_cast<std::uint8_t>(std::popcount(words[j]));
        total += ones.inWord[j];
    }
    ones.beforeBlock[words.size() / laneCount] = total;
}

} // namespace simulation
