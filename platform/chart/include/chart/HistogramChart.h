#pragma once

#include "chart/ChartAxis.h"
#include "chart/ChartZoom.h"
#include "chart/HistogramSeries.h"
#include "platform/ErrorReport.h"

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QRubberBand;

namespace platform {

class ChartLayout;
class RangeChoice;
class TextBox;
class ValueUnits;
struct HistogramBar;

// A flat histogram chart drawn with QPainter: a one-line title centred above
// the plot, a bottom axis that keeps the range it is given, a value axis from
// 0 to a rounded value above the highest bar (until the user zooms), light
// grid lines, adjacent bars centred on their X in their own colours, and a
// legend at the right with one row per point (colour swatch and Y value,
// "#,##0.###"), as many rows as fit. Mouse: a left drag zooms both axes into
// its rectangle, except that a left drag up and to the left restores the
// ranges from before the first zoom or scroll; a right drag scrolls both
// axes, the content following the mouse. Drags of a few pixels do nothing.
// The wheel zooms the bottom axis around the value under the pointer, and a
// double click restores the view as the drag up and to the left does.
//
// Over the bars it can show what it is given, each overlay off until asked
// for (with the chart focused, the keys T, N, S and M toggle them): a line of
// values at consecutive X (Theory), a curve of X (Normal), lines of text
// in a box in a corner of the plot where it hides none of the bars and lines,
// else beside the plot, which narrows for it (Statistics), and the grey
// outline of other bars at consecutive X, such as an earlier result's
// (Previous).
// Values given stay until replaced, whether shown or not.
//
// Reading it: hovering a bar shows the description of its point as a
// tooltip; with the chart focused, Left, Right, Home and End move a cursor
// from point to point, framing its bar, showing its description and giving
// it to screen readers as the chart's accessible description. A right click
// without a drag, the Menu key or Shift+F10 opens a menu of the chart's
// actions (QWidget::actions()).
//
// A range of bars can be chosen, as text is selected: Shift+click on a bar,
// then Shift+click on another (the first alone chooses one bar); Shift+drag
// from bar to bar; with the cursor on a bar, Shift+Left, Shift+Right,
// Shift+Home and Shift+End move the range's end, the cursor's bar its anchor.
// Esc or a plain click off the bars clears it, as new points do. Its columns
// are shaded in the highlight colour, and lines of text given for it stand
// in a box where they hide least, clear of the statistics box.
//
// The properties let the layout file carry the chart's settings and its
// stored points.
class HistogramChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(double bottomAxisMaximum READ bottomAxisMaximum WRITE setBottomAxisMaximum)
    Q_PROPERTY(QColor seriesColor READ seriesColor WRITE setSeriesColor)
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom)
    // The Y values of the stored points, separated by spaces; point i stands
    // at X = i in the series colour.
    Q_PROPERTY(QString storedYValues READ storedYValues WRITE setStoredYValues)

public:
    enum class Overlay { Theory, Normal, Statistics, Previous };
    Q_ENUM(Overlay)
    // How the value axis shows Y: as it is (Counts, the default); as its share
    // of the sum of all points' Y, labelled in percent (Shares; every share 0,
    // on an axis of 0% to 100%, when the sum is not above 0); or in decades,
    // labelled 1, 10, 100, ... (Logarithmic; a Y of 0 or less has no bar and
    // breaks the curve, and the line's such values sit on the bottom edge).
    // The bars, the line and the curve are all shown so.
    enum class ValueScale { Counts, Shares, Logarithmic };
    Q_ENUM(ValueScale)
    // Points first to last, both included.
    using PointRange = std::pair<std::size_t, std::size_t>;

    explicit HistogramChart(QWidget* parent = nullptr);
    ~HistogramChart() override;

    [[nodiscard]] QString title() const;
    void setTitle(const QString& title);

    // In small type at the axes' far ends, taking none of the plot's room;
    // an empty one is not shown (neither is, at first).
    [[nodiscard]] QString bottomTitle() const { return m_bottomTitle; }
    [[nodiscard]] QString leftTitle() const { return m_leftTitle; }
    void setAxisTitles(const QString& bottom, const QString& left);

    [[nodiscard]] ChartAxis& bottomAxis() noexcept;
    // While it follows the points (until the user zooms or scrolls), the
    // range is brought up to date on every access.
    [[nodiscard]] ChartAxis& leftAxis() noexcept;
    [[nodiscard]] HistogramSeries& series() noexcept;

    [[nodiscard]] double bottomAxisMaximum() const noexcept;
    // The bottom axis's maximum, and the one the view is restored to: a
    // zoomed or scrolled minimum stays in force where it is not above the new
    // maximum, else the view is restored first.
    void setBottomAxisMaximum(double maximum);
    [[nodiscard]] QColor seriesColor() const noexcept;
    void setSeriesColor(const QColor& color);
    [[nodiscard]] QString storedYValues() const;
    void setStoredYValues(const QString& values);

    [[nodiscard]] ValueScale valueScale() const noexcept;
    // A change makes the value axis follow the points again, in the new
    // scale's units; the bottom axis stays as it is. A value that is none of
    // the scales is refused with std::invalid_argument and changes nothing.
    void setValueScale(ValueScale scale);

    [[nodiscard]] bool overlayVisible(Overlay overlay) const noexcept;
    void setOverlayVisible(Overlay overlay, bool visible);
    // The line's values, at X = first, first + 1, ...; one that is not a
    // finite number is refused with std::invalid_argument and changes
    // nothing. None: no line.
    [[nodiscard]] std::span<const double> expectedValues() const noexcept;
    [[nodiscard]] std::size_t expectedValuesFirstX() const noexcept;
    void setExpectedValues(std::vector<double> values, std::size_t first = 0);
    // Must not throw; a value that is not finite breaks the curve. None: no
    // curve. `highest`: the highest value it takes. While the value axis
    // follows the points, it also reaches up to the highest value of the
    // line, of the curve and of the outline where they are shown.
    void setCurve(std::function<double(double x)> curve, double highest = 0);
    // The outline's values, at X = first, first + 1, ..., refused as the
    // line's are. None: no outline.
    [[nodiscard]] std::span<const double> previousValues() const noexcept;
    void setPreviousValues(std::vector<double> values, std::size_t first = 0);
    // No line: no box.
    [[nodiscard]] QStringList textBox() const;
    void setTextBox(const QStringList& lines);

    // The text that tells of point `index`, for its tooltip and the cursor;
    // without one, its X and Y. It must not throw.
    void setPointDescription(std::function<QString(std::size_t index)> describe);
    [[nodiscard]] QString pointDescription(std::size_t index) const;
    // The point the keyboard cursor stands on: none until a key moves it, and
    // none again once the points change.
    [[nodiscard]] std::optional<std::size_t> cursorPoint() const noexcept;

    // The range of points chosen; none until chosen, and none again once
    // cleared or once the points change.
    [[nodiscard]] std::optional<PointRange> chosenRange() const noexcept;
    // The lines that tell of points first to last, for the box shown while
    // they are the chosen range; without them, no box. It must not throw.
    void setRangeDescription(std::function<QStringList(std::size_t first, std::size_t last)> describe);
    // The lines shown for the chosen range; none without one.
    [[nodiscard]] QStringList rangeDescription() const;

    // The ranges from before the first zoom or scroll, the value axis
    // following the points again.
    void restoreView();

    // The plot's frame in the widget: the bottom axis's range spans its
    // columns left() to right(), the value axis's its rows bottom() to top().
    [[nodiscard]] QRect plotRect();

    // Text, lines and markers drawn `factor` times their size, the chart laid
    // out in its size divided by `factor` (1 at first). A factor that is not a
    // positive number is refused with std::invalid_argument.
    [[nodiscard]] qreal zoom() const noexcept;
    void setZoom(qreal factor);

signals:
    void overlayVisibilityChanged(platform::HistogramChart::Overlay overlay, bool visible);
    void chosenRangeChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Range {
        double minimum;
        double maximum;
    };
    struct Drag;
    struct Overlays;

    void paint(QPainter& painter);

    void requestRepaint();
    [[nodiscard]] ChartLayout currentLayout();
    [[nodiscard]] ValueUnits valueUnits() const noexcept;
    void followPoints();
    void paintAxes(QPainter& painter, const ChartLayout& layout) const;
    void paintOverlays(QPainter& painter, const ChartLayout& layout, const std::vector<HistogramBar>& bars) const;
    void rememberInitialView();
    void leaveInitialView();
    void zoomTo(QPoint corner);
    void scrollBy(QPoint offset);
    void toggleOverlay(Overlay overlay);
    // Where the statistics box hides nothing, if anywhere in the plot.
    [[nodiscard]] std::optional<QRect> freeCornerFor(const TextBox& box, const ChartLayout& layout,
                                                     const std::vector<HistogramBar>& bars) const;
    // How many pixel columns of the line and the curve shown run inside `area`.
    [[nodiscard]] int lineColumnsIn(const QRect& area, const ChartLayout& layout) const;
    // The highest value of the overlays shown, -infinity for none.
    [[nodiscard]] double highestOverlayValue() const noexcept;
    void paintCursor(QPainter& painter, const std::vector<HistogramBar>& bars, const QRect& plot) const;
    // The cursor's bar, empty without one.
    [[nodiscard]] QRect cursorBar(const std::vector<HistogramBar>& bars) const;
    void showToolTipAt(QPoint position);
    void moveCursor(int key);
    void placeCursor(std::size_t index);
    // The point a cursor key leads to from `from`.
    [[nodiscard]] std::size_t pointAfterKey(int key, std::size_t from) const;
    void moveRangeEnd(int key);
    // The bar drawn over the column of `position` in the plot; with
    // `nearest`, the bar nearest to that column, wherever it is.
    [[nodiscard]] std::optional<HistogramBar> barAt(QPoint position, bool nearest);
    void chooseUpTo(QPoint position);
    void chooseByClick(PointRange bar);
    void clearRange();
    // After a change of the choice from `before`: the lines, the shading and the signal follow.
    void showRangeChange(std::optional<PointRange> before);
    void refreshRangeLines();
    void bringIntoView(std::size_t index);
    void announceCursor();
    void showMenu(QPoint globalPosition);
    [[nodiscard]] QPoint keyboardMenuPosition();

    QString m_title;
    QString m_bottomTitle;
    QString m_leftTitle;
    ChartAxis m_bottomAxis;
    ChartAxis m_leftAxis;
    HistogramSeries m_series;
    ValueScale m_valueScale = ValueScale::Counts;
    // The value axis follows the points until the user zooms or scrolls;
    // the range is worked out when next needed, not on every added point.
    bool m_leftFollowsPoints = true;
    bool m_leftOutdated = true;
    // The bottom axis's range before the first zoom or scroll.
    std::optional<Range> m_initialBottom;
    bool m_repaintRequested = false;
    // Painting and input handlers that run out of memory are reported, once in a row of failures.
    RepeatedWorkReport m_paintReport;
    RepeatedWorkReport m_inputReport;
    std::unique_ptr<Drag> m_drag; // while a drag is under way
    QRubberBand* m_rubberBand;
    std::unique_ptr<Overlays> m_overlays;
    std::function<QString(std::size_t)> m_describe;
    std::optional<std::size_t> m_cursor;
    std::unique_ptr<RangeChoice> m_rangeChoice;
    std::function<QStringList(std::size_t, std::size_t)> m_describeRange;
    QStringList m_rangeLines;
    ChartZoom m_zoom;
};

} // namespace platform
