#pragma once

#include "BlockMaxima.h"
#include "HugePageAllocator.h"

#include <QColor>
#include <QString>

#include <cstddef>
#include <functional>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace platform {

// The points of a histogram, kept in ascending order of X (a point goes after
// those with a lower or equal X). About 16 bytes a point: colours are kept as
// runs and labels only where not empty, since a plot gives every point the
// same colour and no label.
class HistogramSeries {
public:
    explicit HistogramSeries(std::function<void()> changed);

    // The colour points take when they are given none (the stored points).
    [[nodiscard]] QColor seriesColor() const noexcept { return m_seriesColor; }
    void setSeriesColor(const QColor& color);

    void clear();
    // An invalid colour (QColor()) means the series colour, whatever it is
    // when drawn. Appending in ascending order of X costs O(1) amortised.
    void addPoint(double x, double y, const QString& label, const QColor& color);

    // The index arguments below must be below count().
    [[nodiscard]] std::size_t count() const noexcept { return m_x.size(); }
    [[nodiscard]] double x(std::size_t index) const { return m_x[index]; }
    [[nodiscard]] double y(std::size_t index) const { return m_y[index]; }
    [[nodiscard]] QColor color(std::size_t index) const;
    [[nodiscard]] QString label(std::size_t index) const;

    // For drawing: all X values (ascending) and Y values, the index of the
    // highest Y in [first, last) (first < last <= count()), and the lowest and
    // highest finite Y (0 and 0 when there is none).
    [[nodiscard]] std::span<const double> xValues() const noexcept { return m_x; }
    [[nodiscard]] std::span<const double> yValues() const noexcept { return m_y; }
    [[nodiscard]] std::size_t highestIndex(std::size_t first, std::size_t last) const;
    [[nodiscard]] double lowestY() const noexcept;
    [[nodiscard]] double highestY() const noexcept;

    // The bytes the series holds, reserved capacity included.
    [[nodiscard]] std::size_t memoryBytes() const noexcept;

private:
    // Points from `first` up to the next run take `color`.
    struct ColorRun {
        std::size_t first;
        QColor color;
    };

    void insertColor(std::size_t index, const QColor& color);
    void insertLabel(std::size_t index, const QString& label);

    std::function<void()> m_changed;
    QColor m_seriesColor{255, 0, 0};
    std::vector<double, HugePageAllocator<double>> m_x;
    std::vector<double, HugePageAllocator<double>> m_y;
    std::vector<ColorRun> m_colorRuns; // the first starts at 0; neighbours differ
    std::vector<std::pair<std::size_t, QString>> m_labels; // by index, none empty
    BlockMaxima m_maxima;
    // Of the finite Y values; crossed (infinity, -infinity) while there is none.
    double m_lowestY = std::numeric_limits<double>::infinity();
    double m_highestY = -std::numeric_limits<double>::infinity();
};

} // namespace platform
