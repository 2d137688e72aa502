#pragma once

#include "chart/ChartZoom.h"
#include "platform/ErrorReport.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <span>
#include <vector>

namespace platform {

// A line of shares (0 to 1, shown in percent) over a logarithmic X axis in
// decades (1, 10, 10², ...), beside a reference share drawn as a dashed line
// and a band around it whose half-width depends on X: the share of heads
// against the tosses, say, beside the law's share and its spread. The X axis
// reaches the decade above the last point (at least 10). A right click opens
// a menu of the widget's actions.
class ShareChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom)

public:
    explicit ShareChart(QWidget* parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    void setAxisTitles(const QString& bottom, const QString& left);

    // Points at X >= 1 in ascending order of X, their Y finite.
    void setPoints(std::vector<QPointF> points);
    [[nodiscard]] std::span<const QPointF> points() const noexcept { return m_points; }
    // None (an empty function): no reference, no band. It must not throw.
    void setReference(double share, std::function<double(double x)> bandHalfWidth);

    // As a histogram chart's zoom.
    [[nodiscard]] qreal zoom() const noexcept { return m_zoom.factor(); }
    void setZoom(qreal factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void paint(QPainter& painter);

    QString m_title;
    QString m_bottomTitle;
    QString m_leftTitle;
    std::vector<QPointF> m_points;
    double m_reference = 0.5;
    std::function<double(double)> m_bandHalfWidth;
    // Painting that runs out of memory is reported, once in a row of repaints.
    platform::RepeatedWorkReport m_paintReport;
    ChartZoom m_zoom;
};

} // namespace platform
