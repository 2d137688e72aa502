#pragma once

#include "statistics/Fraction.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace statistics {

// Inclusive range of numbers of heads.
struct HeadsRange {
    std::int64_t first = 0;
    std::int64_t last = -1;

    friend bool operator==(const HeadsRange&, const HeadsRange&) = default;
};

// The law of the number of heads among n coins tossed together, each showing heads with chance p = a / b:
// P(k) = C(n, k) · p^k · (1 − p)^(n − k) for k = 0 ... n, and 0 for any other k. Every P(k) of at least 1e-300 is
// given within a relative error of 1e-9 (measured: 6e-14 at most for p = 1/2, 3e-11 for other chances); smaller ones
// may come out as 0 or as anything that small, never negative.
class BinomialLaw {
public:
    // The largest coin count the tally accepts, and the largest one the accuracy above is held to.
    static constexpr std::int64_t maxCoinCount = 536'870'910;

    // Throws std::out_of_range for a coin count below 0 or above maxCoinCount, and for a chance of heads with a
    // denominator of 0 or a numerator above its denominator.
    explicit BinomialLaw(std::int64_t coinCount, Fraction headsProbability = fairCoin);

    [[nodiscard]] std::int64_t coinCount() const noexcept { return m_coinCount; }
    [[nodiscard]] Fraction headsProbability() const noexcept { return m_headsProbability; }
    [[nodiscard]] double headsProbabilityValue() const noexcept { return m_headsProbability.value(); }
    // The law's mean n · p and standard deviation √(n · p · (1 − p)).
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

    // P(k) as C(n, k) · a^k · (b − a)^(n − k) out of b^n, not reduced, when both fit in 64 bits (for a fair coin
    // n ≤ 63: C(n, k) / 2^n); 0 / b^n for k outside 0 ... n.
    [[nodiscard]] std::optional<Fraction> exactProbability(std::int64_t heads) const;

    // P(firstHeads ≤ X ≤ lastHeads), the bounds taken within 0 ... n; 0 for an empty range. Held as P(k) is: within
    // 1e-9 when at least 1e-300, far into either tail.
    [[nodiscard]] double rangeProbability(std::int64_t firstHeads, std::int64_t lastHeads) const;
    // The same range under the normal law N(n · p, n · p · (1 − p)) with the continuity correction:
    // Φ((lastHeads + 0.5 − mean) / σ) − Φ((firstHeads − 0.5 − mean) / σ), the bounds taken within 0 ... n. A law
    // without spread (no coins, or a coin that never or always shows heads) is all at its mean.
    [[nodiscard]] double normalRangeApproximation(std::int64_t firstHeads, std::int64_t lastHeads) const;

private:
    // out[i] = scale · P(firstHeads + i).
    void fill(std::int64_t firstHeads, std::span<double> out, double scale) const;

    std::int64_t m_coinCount;
    Fraction m_headsProbability;
    // ⌈(n + 1) · p⌉ − 1 within 0 ... n: the mode floor((n + 1) · p), or the lower of the two when (n + 1) · p is whole.
    std::int64_t m_mode;
    // b^n when it fits in 64 bits: every P(k) is then an exact fraction.
    std::optional<std::uint64_t> m_outcomes;
    HeadsRange m_nonZeroHeads;
};

} // namespace statistics
