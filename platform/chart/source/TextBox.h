#pragma once

#include "HistogramBars.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Lines of text in a framed box on the plot's colour, slightly translucent,
// put in a corner of the plot where it hides none of the bars, of the lines
// drawn over them and of the one bar it must leave clear; where no corner is
// free, its chart puts it beside the plot.
class TextBox {
public:
    TextBox(const QStringList& lines, const QFontMetrics& metrics);

    // How many pixel columns of the lines run inside a rectangle.
    using LineColumns = std::function<int(const QRect& area)>;

    [[nodiscard]] QSize size() const noexcept { return m_size; }
    // The first free corner in the order top right, top left, bottom right,
    // bottom left; none where every corner would hide something.
    [[nodiscard]] std::optional<QRect> freeCornerIn(const QRect& plot, const std::vector<HistogramBar>& bars,
                                                    const LineColumns& lineColumns, const QRect& keepClear) const;
    void paint(QPainter& painter, const QRect& box, const QColor& textColor) const;

private:
    const QStringList& m_lines;
    int m_lineHeight;
    QSize m_size;
};

} // namespace platform
