#pragma once

#include "HistogramBars.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QStringList>

#include <array>
#include <compare>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// Lines of text in a framed box on the plot's colour, slightly translucent,
// put in a corner of the plot where it hides none of the bars, of the lines
// drawn over them and of what it must leave clear (the cursor's bar, another
// box); where no corner is free, its chart puts it beside the plot or in the
// corner where it hides least.
class TextBox {
public:
    TextBox(const QStringList& lines, const QFontMetrics& metrics);

    // How many pixel columns of the lines run inside a rectangle.
    using LineColumns = std::function<int(const QRect& area)>;

    [[nodiscard]] QSize size() const noexcept { return m_size; }
    // The first free corner in the order top right, top left, bottom right,
    // bottom left; none where every corner would hide something.
    [[nodiscard]] std::optional<QRect> freeCornerIn(const QRect& plot, const std::vector<HistogramBar>& bars,
                                                    const LineColumns& lineColumns,
                                                    std::span<const QRect> keepClear) const;
    // The first free corner, else the one that covers least of `keepClear`,
    // then hides the fewest pixels of bars, a column of a line counting as
    // the box's height (text over a line reads badly).
    [[nodiscard]] QRect leastHidingCornerIn(const QRect& plot, const std::vector<HistogramBar>& bars,
                                            const LineColumns& lineColumns, std::span<const QRect> keepClear) const;
    void paint(QPainter& painter, const QRect& box, const QColor& textColor) const;

private:
    // What a box at `corner` would cover of `keepClear`, then what it would hide of what is drawn, in pixels.
    struct Hidden {
        qint64 keptClear;
        qint64 drawn;

        auto operator<=>(const Hidden&) const = default;
    };

    [[nodiscard]] std::array<QRect, 4> cornersIn(const QRect& plot) const;
    [[nodiscard]] Hidden hiddenAt(const QRect& corner, const std::vector<HistogramBar>& bars,
                                  const LineColumns& lineColumns, std::span<const QRect> keepClear) const;

    const QStringList& m_lines;
    int m_lineHeight;
    QSize m_size;
};

} // namespace platform
