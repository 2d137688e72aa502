#pragma once

#include "HistogramBars.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform {

// Lines of text in a framed box on the plot's colour, slightly translucent,
// put in the corner of the plot where it covers the least of the bars and of
// the lines drawn over them (the first of equals in the order top right, top
// left, bottom right, bottom left), and never over the one bar it must leave
// clear while another corner does.
class TextBox {
public:
    TextBox(const QStringList& lines, const QFontMetrics& metrics);

    // How many pixel columns of the lines run inside a rectangle.
    using LineColumns = std::function<int(const QRect& area)>;

    // Where the box goes among the bars and the lines, leaving `keepClear`
    // clear where it can; empty when there is no line of text.
    [[nodiscard]] QRect placeIn(const QRect& plot, const std::vector<HistogramBar>& bars,
                                const LineColumns& lineColumns, const QRect& keepClear) const;
    void paint(QPainter& painter, const QRect& box, const QColor& textColor) const;

private:
    const QStringList& m_lines;
    int m_lineHeight;
    QSize m_size;
};

} // namespace platform
