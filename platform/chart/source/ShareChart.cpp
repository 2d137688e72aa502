/*
 * Draws points as shares from 0 to 100% over a decade axis, with an optional dashed reference line
 * and a band around it. The setters store their values and ask for a repaint; layout and axis
 * range are worked out anew in paint(), so they can be called in any order. Painting applies the
 * zoom first, then draws background, grid and text, the clipped data and the frame, with the focus
 * mark last.
 */
#include "chart/ShareChart.h"

#include "ChartStyle.h"
#include "FocusMark.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int margin = 6;
const QColor bandColor{0, 60, 170, 45};
const QColor shareColor{255, 0, 0};

// 10^decade as it is read: 1, 10, 10², 10³, ...
QString decadeLabel(int decade)
{
    if (decade == 0)
        return QStringLiteral("1");
    if (decade == 1)
        return QStringLiteral("10");
    static const QString superscripts = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString exponent;
    // Digit by digit, so 12 becomes 10¹². The decade must not be negative: a minus sign has
    // digitValue() -1, which is no index.
    for (const QChar digit : QString::number(decade))
        exponent += superscripts[digit.digitValue()];
    return QStringLiteral("10") + exponent;
}

} // namespace

ShareChart::ShareChart(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Qt then leaves the background unerased, so paint() has to fill the whole frame before
    // anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ShareChart::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void ShareChart::setAxisTitles(const QString& bottom, const QString& left)
{
    m_bottomTitle = bottom;
    m_leftTitle = left;
    update();
}

void ShareChart::setPoints(std::vector<QPointF> points)
{
    // Expected in ascending X: paint() takes the last point's X as the highest.
    m_points = std::move(points);
    update();
}

void ShareChart::setReference(double share, std::function<double(double x)> bandHalfWidth)
{
    m_reference = share;
    // Called in later paints, once a pixel column, so what it refers to must live as long as it is
    // set. An empty function hides the reference line as well as the band.
    m_bandHalfWidth = std::move(bandHalfWidth);
    update();
}

void ShareChart::setZoom(qreal factor)
{
    m_zoom.setFactor(factor);
    update();
}

void ShareChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_paintReport.run([&] {
        m_zoom.apply(painter);
        paint(painter);
        paintFocusMark(*this, painter, m_zoom.layoutFrame(size()));
    });
}

void ShareChart::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void ShareChart::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void ShareChart::paint(QPainter& painter)
{
    const QRect frame = m_zoom.layoutFrame(size());
    painter.fillRect(frame, palette().color(QPalette::Window));
    const QFontMetrics metrics(font());
    QFont titleFont = font();
    titleFont.setBold(true);
    const int lineHeight = metrics.height();
    // Only the top left corner counts here: it leaves room for the turned title, the widest share
    // label and the heading.
    const QRect plot(margin + lineHeight + metrics.horizontalAdvance(QStringLiteral("100%")) + margin,
                     margin + QFontMetrics(titleFont).height() + lineHeight / 2, 0, 0);
    const QRect area = frame.adjusted(plot.left(), plot.top(), -margin - lineHeight, -margin - 2 * lineHeight - margin);
    // Too small to plot: only the background stays, and no division by a width of 0 follows.
    if (area.width() < 2 || area.height() < 2)
        return;

    const double lastX = m_points.empty() ? 1 : std::max(1.0, m_points.back().x());
    // Whole decades, at least one: a last X of 1500 gives 4. The small subtraction keeps 1000 at 3
    // should log10 land a hair above.
    const int decades = std::max(1, int(std::ceil(std::log10(lastX) - 1e-12)));
    // X below 1 sits on the left edge, as its logarithm would be negative or undefined. Over 4
    // decades and 400 pixels, 100 lands 200 pixels in.
    const auto column = [&](double x) { return area.left() + std::log10(std::max(x, 1.0)) / decades * area.width(); };
    const auto row = [&](double share) { return area.bottom() - std::clamp(share, 0.0, 1.0) * area.height(); };

    painter.setFont(titleFont);
    painter.drawText(QRect(0, margin, frame.width(), QFontMetrics(titleFont).height()), Qt::AlignCenter, m_title);
    painter.setFont(font());
    painter.fillRect(area, chartPlotColor);

    // Grid and labels: every tenth of the shares, every decade of X.
    for (int tenth = 0; tenth <= 10; ++tenth) {
        const int y = int(std::lround(row(tenth / 10.0)));
        painter.setPen(chartGridColor);
        painter.drawLine(area.left(), y, area.right(), y);
        painter.setPen(palette().color(QPalette::WindowText));
        if (tenth % 2 == 0)
            painter.drawText(QRect(0, y - lineHeight / 2, area.left() - margin, lineHeight),
                             Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(tenth * 10));
    }
    // Ten decades with labels 40 pixels wide on 200 pixels give 2, so every second decade is
    // labelled.
    const int labelEvery = std::max(
        1, int(std::ceil(decades * metrics.horizontalAdvance(QStringLiteral("10⁰⁰  ")) / double(area.width()))));
    for (int decade = 0; decade <= decades; ++decade) {
        const int x = int(std::lround(column(std::pow(10.0, decade))));
        painter.setPen(chartGridColor);
        painter.drawLine(x, area.top(), x, area.bottom());
        painter.setPen(palette().color(QPalette::WindowText));
        if (decade % labelEvery == 0)
            painter.drawText(QRect(x - 40, area.bottom() + margin / 2, 80, lineHeight), Qt::AlignCenter,
                             decadeLabel(decade));
    }
    painter.drawText(QRect(area.left(), area.bottom() + margin / 2 + lineHeight, area.width(), lineHeight),
                     Qt::AlignCenter, m_bottomTitle);
    painter.save();
    painter.translate(margin, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-area.height() / 2, 0, area.height(), lineHeight), Qt::AlignCenter, m_leftTitle);
    painter.restore();

    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_bandHalfWidth) {
        // The band, sampled once a pixel column.
        QPolygonF upper, lower;
        // One column past right(), which is left() + width() - 1, so that the band reaches the end
        // of the last decade.
        for (int x = area.left(); x <= area.right() + 1; ++x) {
            // The inverse of column().
            const double tosses = std::pow(10.0, double(x - area.left()) / area.width() * decades);
            const double halfWidth = m_bandHalfWidth(tosses);
            if (!std::isfinite(halfWidth))
                continue;
            upper << QPointF(x, row(m_reference + halfWidth));
            // Prepended, so that upper + lower runs right along the top and back left along the
            // bottom as one closed outline.
            lower.prepend(QPointF(x, row(m_reference - halfWidth)));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(bandColor);
        painter.drawPolygon(upper + lower);
        painter.setPen(QPen(chartCurveColor, 1.5, Qt::DashLine));
        const double y = row(m_reference);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    QPolygonF line;
    for (const QPointF& point : m_points)
        line << QPointF(column(point.x()), row(point.y()));
    painter.setPen(QPen(outlineOf(shareColor), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
    painter.setBrush(shareColor);
    for (const QPointF& point : line)
        painter.drawEllipse(point, 2.0, 2.0);
    // The frame goes over the data's cut edges, unclipped and without antialiasing, so that its
    // lines stay sharp.
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(chartFrameColor);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

} // namespace platform
