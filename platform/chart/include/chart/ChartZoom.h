#pragma once

#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cmath>
#include <stdexcept>

namespace platform {

// A chart drawn `factor` times the size it is laid out in: it lays out in its
// widget's size divided by the factor and paints through the factor, so that
// its text, lines and markers grow together and its proportions stay; the
// mouse is read back through the factor.
class ChartZoom {
public:
    [[nodiscard]] qreal factor() const noexcept { return m_factor; }
    void setFactor(qreal factor)
    {
        if (!(factor > 0) || !std::isfinite(factor))
            throw std::invalid_argument("A chart's zoom must be a positive number");
        m_factor = factor;
    }

    [[nodiscard]] QRect layoutFrame(QSize widgetSize) const noexcept
    {
        return {0, 0, int(std::lround(widgetSize.width() / m_factor)),
                int(std::lround(widgetSize.height() / m_factor))};
    }
    [[nodiscard]] QPoint toLayout(QPointF widgetPoint) const noexcept { return (widgetPoint / m_factor).toPoint(); }
    [[nodiscard]] QPoint toWidget(QPoint layoutPoint) const noexcept
    {
        return (QPointF(layoutPoint) * m_factor).toPoint();
    }
    [[nodiscard]] QRect toWidget(const QRect& layoutRect) const noexcept
    {
        return {toWidget(layoutRect.topLeft()), toWidget(layoutRect.bottomRight() + QPoint(1, 1)) - QPoint(1, 1)};
    }

    // At 1 the painter is left as it is, so that the chart stays the same to the pixel.
    void apply(QPainter& painter) const
    {
        if (m_factor != 1)
            painter.scale(m_factor, m_factor);
    }

private:
    qreal m_factor = 1;
};

} // namespace platform
