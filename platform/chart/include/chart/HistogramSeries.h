#pragma once

#include <QColor>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace platform {

// The points of a histogram, kept in ascending order of X (a point goes after
// those with a lower or equal X). 8 bytes a point while every X is its
// point's index, 16 otherwise: colours are kept as runs and labels only where
// not empty, since a plot gives every point the same colour and no label.
// The zeros around a plot's counts take no memory at all while they stay at
// its ends, so half a billion slots cost only the few thousand that count.
class HistogramSeries {
public:
    explicit HistogramSeries(std::function<void()> changed);
    ~HistogramSeries();
    HistogramSeries(const HistogramSeries&) = delete;
    HistogramSeries& operator=(const HistogramSeries&) = delete;

    // The colour points take when they are given none (the stored points).
    [[nodiscard]] QColor seriesColor() const noexcept { return m_seriesColor; }
    void setSeriesColor(const QColor& color);

    void clear();
    // An invalid colour (QColor()) means the series colour, whatever it is
    // when drawn. Appending in ascending order of X costs O(1) amortised.
    // A point whose X or Y is not a finite number is refused with
    // std::invalid_argument and changes nothing.
    void addPoint(double x, double y, const QString& label, const QColor& color);
    // Appends points at X = count(), count() + 1, ... in `color` and without
    // labels, as a plot of counts does: `zerosBefore` points of Y 0, then
    // the counts as Y, then `zerosAfter` points of Y 0. The counts take 8
    // bytes a point while every X is its index; the zeros take none until
    // another point is added after them or a point is added out of order.
    void appendCounts(std::span<const std::uint64_t> counts, const QColor& color, std::size_t zerosBefore = 0,
                      std::size_t zerosAfter = 0);

    // The index arguments below must be below count().
    [[nodiscard]] std::size_t count() const noexcept;
    [[nodiscard]] double x(std::size_t index) const;
    [[nodiscard]] double y(std::size_t index) const;
    [[nodiscard]] QColor color(std::size_t index) const;
    [[nodiscard]] QString label(std::size_t index) const;

    // For drawing: the index of the highest Y in [first, last) (first < last
    // <= count()), the first of equals, and the lowest and highest Y (0 and 0
    // when there is none).
    [[nodiscard]] std::size_t highestIndex(std::size_t first, std::size_t last) const;
    [[nodiscard]] double lowestY() const noexcept;
    [[nodiscard]] double highestY() const noexcept;
    // The lowest Y above 0 (0 when there is none) and the sum of all Y (0 when
    // there is no point), kept up to date as points come, for the value axis's
    // decades and shares.
    [[nodiscard]] double lowestPositiveY() const noexcept;
    [[nodiscard]] double totalY() const noexcept;
    // The sum of Y over the points [first, last) (first <= last <= count()),
    // added in order; the zeros around a plot's counts cost nothing.
    [[nodiscard]] double sumY(std::size_t first, std::size_t last) const;

    // The bytes the series holds, reserved capacity included.
    [[nodiscard]] std::size_t memoryBytes() const noexcept;

private:
    struct Points;

    std::function<void()> m_changed;
    QColor m_seriesColor{255, 0, 0};
    std::unique_ptr<Points> m_points;
};

} // namespace platform
