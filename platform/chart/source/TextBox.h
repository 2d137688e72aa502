#pragma once

#include "HistogramBars.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QStringList>

#include <vector>

namespace platform {

// Lines of text in a framed box on the plot's colour, slightly translucent,
// put in the corner of the plot where it covers the least bar area (the first
// of equals in the order top right, top left, bottom right, bottom left).
class TextBox {
public:
    TextBox(const QStringList& lines, const QFontMetrics& metrics);

    // Where the box goes among the bars; empty when there is no line.
    [[nodiscard]] QRect placeIn(const QRect& plot, const std::vector<HistogramBar>& bars) const;
    void paint(QPainter& painter, const QRect& box, const QColor& textColor) const;

private:
    const QStringList& m_lines;
    int m_lineHeight;
    QSize m_size;
};

} // namespace platform
