#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The share of heads among all coins tossed since a start, kept at chosen
// toss counts for the law-of-large-numbers view: each of the first ten, then
// ten a decade, so that it stays a few hundred points whatever the
// number of tosses. Every point is exact for its toss count: the heads are
// summed from the tally in integers.
class ShareHistory {
public:
    // Points are worth their cost once the coins tossed since the last one
    // are this many times the slots the sum reads: two cores make about
    // 5·10^10 coins a second, and adding a slot into the 128-bit sum takes
    // about a nanosecond, so the sums cost a run under 1%.
    static constexpr std::uint64_t coinsPerSlotRead = 8192;

    struct Point {
        std::uint64_t tosses;
        double share; // heads / (coins · tosses)
    };

    explicit ShareHistory(std::int32_t coins = 0);

    [[nodiscard]] std::int32_t coins() const noexcept { return m_coins; }
    [[nodiscard]] std::span<const Point> points() const noexcept { return m_points; }
    // The tally's tosses so far.
    [[nodiscard]] std::uint64_t tosses() const noexcept { return m_tosses; }

    // The first toss count after `tosses` at which a point is wanted.
    [[nodiscard]] static std::uint64_t nextWanted(std::uint64_t tosses) noexcept;
    // The first toss count at which the next point is wanted and worth its
    // cost: summing the heads reads every slot, so with a great many coins
    // points wait until the coins tossed since the last one are many times
    // the slots. None (the largest count) without coins.
    [[nodiscard]] std::uint64_t nextPoint() const noexcept;

    // The tally (slot k: the tosses with k heads) has had `more` tosses: its
    // point is added when one is due.
    void follow(std::uint64_t more, std::span<const std::uint64_t> tally);

private:
    [[nodiscard]] std::uint64_t lastPointTosses() const noexcept;

    std::int32_t m_coins;
    std::uint64_t m_tosses = 0;
    std::vector<Point> m_points;
};

// The half-width of the band around the law's share of heads p that holds
// about 95% of the shares after `tosses` tosses of `coins` coins:
// 2·√(p(1 − p) / (coins · tosses)).
[[nodiscard]] double lawBandHalfWidth(std::int32_t coins, double headsProbability, double tosses) noexcept;
