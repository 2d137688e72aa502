#pragma once

#include "BlockMaxima.h"
#include "ChartScale.h"

#include <QPainter>
#include <QPolygonF>
#include <QRect>

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace platform {

// Values at X = first, first + 1, ... drawn over the bars as a dark line through the
// bars' centres, with a marker on each value where bars are wide enough to
// tell them apart. Where several values share a pixel column the highest is
// drawn, found through block maxima as the bars' are, so a frame costs as the
// plot's width does, however many values there are.
class ValueLine {
public:
    // A value that is not a finite number is refused with
    // std::invalid_argument and changes nothing.
    void setValues(std::size_t first, std::vector<double> values);
    [[nodiscard]] std::size_t first() const noexcept { return m_first; }
    [[nodiscard]] std::span<const double> values() const noexcept { return m_values; }
    // The highest value; -infinity without values.
    [[nodiscard]] double highest() const noexcept { return m_highest; }

    void paint(QPainter& painter, const ChartScale& bottom, const ChartScale& left, const QRect& plot) const;
    // The same values as the tops of bars one unit wide: the outline of a
    // histogram, in `color`, where several values share a pixel column the
    // highest.
    void paintOutline(QPainter& painter, const ChartScale& bottom, const ChartScale& left, const QRect& plot,
                      const QColor& color) const;

private:
    // The row of the highest value of each group of values sharing a column,
    // kept near the plot so that it stays within the painter's range.
    template <class Point>
    [[nodiscard]] QPolygonF pointsOfColumns(const ChartScale& bottom, const ChartScale& left, const QRect& plot,
                                            Point point) const;

    std::size_t m_first = 0;
    std::vector<double> m_values;
    double m_highest = -std::numeric_limits<double>::infinity();
    BlockMaxima m_maxima;
};

} // namespace platform
