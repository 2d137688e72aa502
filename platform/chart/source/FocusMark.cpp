/*
 * Frames the focused chart, leaving the painter's clipping off and its pen and brush changed.
 */
#include "FocusMark.h"

#include <QPainter>
#include <QVariant>
#include <QWidget>

namespace platform {

void paintFocusMark(const QWidget& chart, QPainter& painter, const QRect& edge)
{
    if (!chart.hasFocus() || chart.property(drawingPictureProperty).toBool())
        return;
    constexpr int width = 2; // seen from the back of a classroom
    painter.setClipping(false);
    painter.setPen(QPen(chart.palette().color(QPalette::WindowText), width, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // The pen reaches 1 pixel to either side of the rectangle; the inset of 1 keeps it within
    // `edge`.
    painter.drawRect(edge.adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

} // namespace platform
