#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace statistics {

// A probability as the fraction it is: C(n, k) ways out of 2^n equally likely outcomes, not reduced.
struct Fraction {
    std::uint64_t numerator = 0;
    std::uint64_t denominator = 1;

    friend bool operator==(const Fraction&, const Fraction&) = default;
};

// Inclusive range of numbers of heads.
struct HeadsRange {
    std::int64_t first = 0;
    std::int64_t last = -1;

    friend bool operator==(const HeadsRange&, const HeadsRange&) = default;
};

// The law of the number of heads among n fair coins tossed together: P(k) = C(n, k) / 2^n for k = 0 ... n, and 0
// for any other k. Every P(k) of at least 1e-300 is given within a relative error of 1e-9 (measured: 6e-14 at most);
// smaller ones may come out as 0 or as anything that small, never negative.
class BinomialLaw {
public:
    // The largest coin count the tally accepts, and the largest one the accuracy above is held to.
    static constexpr std::int64_t maxCoinCount = 536'870'910;

    // Throws std::out_of_range for a coin count below 0 or above maxCoinCount.
    explicit BinomialLaw(std::int64_t coinCount);

    [[nodiscard]] std::int64_t coinCount() const noexcept { return m_coinCount; }
    // The law's mean n / 2 and standard deviation √n / 2.
    [[nodiscard]] double mean() const noexcept;
    [[nodiscard]] double standardDeviation() const noexcept;

    // The heads outside which every P(k) is below the smallest double, so 0.
    [[nodiscard]] HeadsRange nonZeroHeads() const noexcept { return m_nonZeroHeads; }

    [[nodiscard]] double probability(std::int64_t heads) const;
    // out[i] = P(firstHeads + i).
    void probabilities(std::int64_t firstHeads, std::span<double> out) const;
    [[nodiscard]] std::vector<double> probabilities(std::int64_t firstHeads, std::size_t count) const;

    // Expected counts among `tosses` tosses: tosses · P(k).
    [[nodiscard]] double expectedCount(std::uint64_t tosses, std::int64_t heads) const;
    // out[i] = tosses · P(firstHeads + i).
    void expectedCounts(std::uint64_t tosses, std::int64_t firstHeads, std::span<double> out) const;
    [[nodiscard]] std::vector<double> expectedCounts(std::uint64_t tosses, std::int64_t firstHeads,
                                                     std::size_t count) const;

    // P(k) as C(n, k) / 2^n when both fit in 64 bits (n ≤ 63); 0 / 2^n for k outside 0 ... n.
    [[nodiscard]] std::optional<Fraction> exactProbability(std::int64_t heads) const;

private:
    // out[i] = scale · P(firstHeads + i).
    void fill(std::int64_t firstHeads, std::span<double> out, double scale) const;

    std::int64_t m_coinCount;
    HeadsRange m_nonZeroHeads;
};

} // namespace statistics
