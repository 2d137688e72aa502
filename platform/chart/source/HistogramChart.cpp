#include "chart/HistogramChart.h"

#include "ChartLayout.h"
#include "ChartNumber.h"
#include "ChartScale.h"
#include "ChartStyle.h"
#include "CurveLine.h"
#include "FocusMark.h"
#include "HistogramBars.h"
#include "RangeChoice.h"
#include "RangeShade.h"
#include "TextBox.h"
#include "ValueLine.h"
#include "ValueUnits.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStringList>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

// Drags shorter than this, in pixels along each direction that matters, are
// taken for clicks.
constexpr int dragThreshold = 4;

// Zooming stops at a range no narrower than one step of the axis's finest
// labels, so that a label always stands within it, nor than doubles can tell
// apart around its values, so that bars can still be placed.
std::pair<double, double> zoomableRange(double from, double to, double smallestStep)
{
    const double smallest = std::max(smallestStep, std::max(std::abs(from), std::abs(to)) * 1e-12);
    if (to - from >= smallest)
        return {from, to};
    const double middle = std::midpoint(from, to);
    return {middle - smallest / 2, middle + smallest / 2};
}

// The point whose X is nearest to x; the series must not be empty.
std::size_t nearestPoint(const HistogramSeries& series, double x)
{
    std::size_t first = 0;
    std::size_t last = series.count();
    while (first < last) {
        const std::size_t middle = first + (last - first) / 2;
        if (series.x(middle) < x)
            first = middle + 1;
        else
            last = middle;
    }
    if (first == series.count() || (first > 0 && x - series.x(first - 1) <= series.x(first) - x))
        return first - 1;
    return first;
}

} // namespace

// A drag under way: what it does, where it started, the view then, the bar
// it started on when it chooses a range, and whether it has gone far enough
// to count.
struct HistogramChart::Drag {
    enum Kind { Zoom, Scroll, Choose } kind;
    QPoint start;
    Range bottom;
    Range left;
    QRect plot;
    ChartScale bottomScale;
    ChartScale leftScale;
    PointRange startBar;
    bool moved = false;
};

// What the overlays show, and which are shown.
struct HistogramChart::Overlays {
    std::array<bool, 4> visible{};
    ValueLine expected;
    ValueLine previous;
    std::function<double(double)> curve;
    double curveHighest = 0;
    QStringList textLines;

    [[nodiscard]] bool shows(Overlay overlay) const { return visible[static_cast<std::size_t>(overlay)]; }
};

HistogramChart::HistogramChart(QWidget* parent)
    : QWidget(parent)
    , m_bottomAxis([this] { requestRepaint(); })
    , m_leftAxis([this] { requestRepaint(); })
    , m_series([this] {
        m_leftOutdated = true;
        if (m_cursor) {
            m_cursor.reset();
            setAccessibleDescription(QString());
        }
        clearRange();
        requestRepaint();
    })
    , m_rubberBand(new QRubberBand(QRubberBand::Rectangle, this))
    , m_overlays(std::make_unique<Overlays>())
    , m_rangeChoice(std::make_unique<RangeChoice>())
{
    // A click or Tab gives the chart its keys: it has its place among the window's controls.
    setFocusPolicy(Qt::StrongFocus);
}

HistogramChart::~HistogramChart() = default;

QString HistogramChart::title() const
{
    return m_title;
}

void HistogramChart::setTitle(const QString& title)
{
    m_title = title;
    requestRepaint();
}

void HistogramChart::setAxisTitles(const QString& bottom, const QString& left)
{
    m_bottomTitle = bottom;
    m_leftTitle = left;
    requestRepaint();
}

ChartAxis& HistogramChart::bottomAxis() noexcept
{
    return m_bottomAxis;
}

ChartAxis& HistogramChart::leftAxis() noexcept
{
    followPoints();
    return m_leftAxis;
}

HistogramSeries& HistogramChart::series() noexcept
{
    return m_series;
}

double HistogramChart::bottomAxisMaximum() const noexcept
{
    return m_bottomAxis.maximum();
}

void HistogramChart::setBottomAxisMaximum(double maximum)
{
    if (m_initialBottom && m_bottomAxis.minimum() > maximum)
        restoreView();
    m_bottomAxis.setMaximum(maximum);
    if (m_initialBottom && m_initialBottom->minimum <= maximum)
        m_initialBottom->maximum = maximum;
}

QColor HistogramChart::seriesColor() const noexcept
{
    return m_series.seriesColor();
}

void HistogramChart::setSeriesColor(const QColor& color)
{
    m_series.setSeriesColor(color);
}

QString HistogramChart::storedYValues() const
{
    QStringList values;
    for (std::size_t index = 0; index < m_series.count(); ++index)
        values.append(QString::number(m_series.y(index), 'g', QLocale::FloatingPointShortest));
    return values.join(QLatin1Char(' '));
}

void HistogramChart::setStoredYValues(const QString& values)
{
    m_series.clear();
    for (const QString& value : values.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double y = value.toDouble(&ok);
        if (ok && std::isfinite(y))
            m_series.addPoint(double(m_series.count()), y, QString(), QColor());
    }
}

HistogramChart::ValueScale HistogramChart::valueScale() const noexcept
{
    return m_valueScale;
}

void HistogramChart::setValueScale(ValueScale scale)
{
    if (scale != ValueScale::Counts && scale != ValueScale::Shares && scale != ValueScale::Logarithmic)
        throw std::invalid_argument("Unknown value scale");
    if (scale == m_valueScale)
        return;
    m_valueScale = scale;
    // The range held is in the old scale's units.
    m_leftFollowsPoints = true;
    m_leftOutdated = true;
    requestRepaint();
}

bool HistogramChart::overlayVisible(Overlay overlay) const noexcept
{
    return m_overlays->shows(overlay);
}

void HistogramChart::setOverlayVisible(Overlay overlay, bool visible)
{
    bool& shown = m_overlays->visible[static_cast<std::size_t>(overlay)];
    if (shown == visible)
        return;
    shown = visible;
    m_leftOutdated = true;
    requestRepaint();
    emit overlayVisibilityChanged(overlay, visible);
}

std::span<const double> HistogramChart::expectedValues() const noexcept
{
    return m_overlays->expected.values();
}

std::size_t HistogramChart::expectedValuesFirstX() const noexcept
{
    return m_overlays->expected.first();
}

void HistogramChart::setExpectedValues(std::vector<double> values, std::size_t first)
{
    m_overlays->expected.setValues(first, std::move(values));
    m_leftOutdated = true;
    requestRepaint();
}

std::span<const double> HistogramChart::previousValues() const noexcept
{
    return m_overlays->previous.values();
}

void HistogramChart::setPreviousValues(std::vector<double> values, std::size_t first)
{
    m_overlays->previous.setValues(first, std::move(values));
    m_leftOutdated = true;
    requestRepaint();
}

void HistogramChart::setCurve(std::function<double(double x)> curve, double highest)
{
    m_overlays->curve = std::move(curve);
    m_overlays->curveHighest = highest;
    m_leftOutdated = true;
    requestRepaint();
}

double HistogramChart::highestOverlayValue() const noexcept
{
    double highest = -std::numeric_limits<double>::infinity();
    if (m_overlays->shows(Overlay::Theory))
        highest = m_overlays->expected.highest();
    if (m_overlays->shows(Overlay::Normal) && m_overlays->curve)
        highest = std::max(highest, m_overlays->curveHighest);
    if (m_overlays->shows(Overlay::Previous))
        highest = std::max(highest, m_overlays->previous.highest());
    return highest;
}

QStringList HistogramChart::textBox() const
{
    return m_overlays->textLines;
}

void HistogramChart::setTextBox(const QStringList& lines)
{
    m_overlays->textLines = lines;
    requestRepaint();
}

void HistogramChart::setPointDescription(std::function<QString(std::size_t)> describe)
{
    m_describe = std::move(describe);
    if (m_cursor)
        announceCursor();
}

QString HistogramChart::pointDescription(std::size_t index) const
{
    if (m_describe)
        return m_describe(index);
    return QStringLiteral("X = %1\nY = %2")
        .arg(formatChartNumber(m_series.x(index)), formatChartNumber(m_series.y(index)));
}

std::optional<std::size_t> HistogramChart::cursorPoint() const noexcept
{
    return m_cursor;
}

std::optional<HistogramChart::PointRange> HistogramChart::chosenRange() const noexcept
{
    return m_rangeChoice->range();
}

void HistogramChart::setRangeDescription(std::function<QStringList(std::size_t, std::size_t)> describe)
{
    m_describeRange = std::move(describe);
    refreshRangeLines();
}

QStringList HistogramChart::rangeDescription() const
{
    return m_rangeLines;
}

// Asked once a choice, not on every repaint: the lines may take a sum over the range.
void HistogramChart::refreshRangeLines()
{
    const std::optional<PointRange> range = m_rangeChoice->range();
    m_rangeLines = range && m_describeRange ? m_describeRange(range->first, range->second) : QStringList();
    requestRepaint();
}

void HistogramChart::showRangeChange(std::optional<PointRange> before)
{
    if (m_rangeChoice->range() == before)
        return;
    refreshRangeLines();
    emit chosenRangeChanged();
}

void HistogramChart::clearRange()
{
    const std::optional<PointRange> before = m_rangeChoice->range();
    m_rangeChoice->clear();
    showRangeChange(before);
}

QRect HistogramChart::plotRect()
{
    return m_zoom.toWidget(currentLayout().plot());
}

qreal HistogramChart::zoom() const noexcept
{
    return m_zoom.factor();
}

void HistogramChart::setZoom(qreal factor)
{
    m_zoom.setFactor(factor);
    update();
}

// The statistics box goes beside the plot where no corner of it is free.
ChartLayout HistogramChart::currentLayout()
{
    followPoints();
    const auto layoutWith = [this](QSize boxBesidePlot) {
        return ChartLayout(m_zoom.layoutFrame(size()).size(), font(), m_title, m_bottomAxis, m_leftAxis, m_series,
                           valueUnits(), {m_bottomTitle, m_leftTitle}, boxBesidePlot);
    };
    ChartLayout layout = layoutWith({});
    const Overlays& overlays = *m_overlays;
    if (!overlays.shows(Overlay::Statistics) || overlays.textLines.isEmpty())
        return layout;
    const TextBox box(overlays.textLines, fontMetrics());
    const auto bars = histogramBars(m_series, layout.bottomScale(), layout.leftScale(), layout.plot());
    if (freeCornerFor(box, layout, bars))
        return layout;
    return layoutWith(box.size());
}

std::optional<QRect> HistogramChart::freeCornerFor(const TextBox& box, const ChartLayout& layout,
                                                   const std::vector<HistogramBar>& bars) const
{
    const QRect keepClear[] = {cursorBar(bars)};
    return box.freeCornerIn(
        layout.plot(), bars, [&](const QRect& area) { return lineColumnsIn(area, layout); }, keepClear);
}

QRect HistogramChart::cursorBar(const std::vector<HistogramBar>& bars) const
{
    const HistogramBar* bar = m_cursor ? barOfPoint(bars, *m_cursor) : nullptr;
    return bar ? bar->rect : QRect();
}

ValueUnits HistogramChart::valueUnits() const noexcept
{
    return {m_valueScale, m_series};
}

// The followed range is finite and ordered, so the axis never refuses it: this
// is why leftAxis() cannot throw.
void HistogramChart::followPoints()
{
    if (!m_leftFollowsPoints || !m_leftOutdated)
        return;
    m_leftOutdated = false;
    const auto [minimum, maximum] = valueUnits().followedRange(m_series, highestOverlayValue());
    m_leftAxis.setRange(minimum, maximum);
}

// Asking Qt once until the repaint comes keeps a plot of many points cheap:
// update() costs more than adding a point. A widget that is hidden when
// asked is painted anyway once shown.
void HistogramChart::requestRepaint()
{
    if (m_repaintRequested)
        return;
    m_repaintRequested = true;
    update();
}

void HistogramChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_paintReport.run([&] {
        m_zoom.apply(painter);
        paint(painter);
        paintFocusMark(*this, painter, m_zoom.layoutFrame(size()));
    });
}

void HistogramChart::paint(QPainter& painter)
{
    // Bringing the value axis up to date repaints nothing more: this is the repaint.
    const ChartLayout layout = currentLayout();
    m_repaintRequested = false;
    painter.fillRect(m_zoom.layoutFrame(size()), palette().window());
    const QRect plot = layout.plot();
    if (plot.isValid()) {
        painter.fillRect(plot, chartPlotColor);
        paintAxes(painter, layout);
        painter.setClipRect(plot);
        const auto bars = histogramBars(m_series, layout.bottomScale(), layout.leftScale(), plot);
        paintHistogramBars(painter, m_series, bars, plot);
        if (const std::optional<PointRange> range = m_rangeChoice->range())
            paintRangeShade(painter, bars, *range, plot, palette().highlight().color());
        paintOverlays(painter, layout, bars);
        paintCursor(painter, bars, plot);
        painter.setClipping(false);
        painter.setPen(chartFrameColor);
        painter.drawRect(plot.adjusted(0, 0, -1, -1));
    }
    const QColor textColor = palette().windowText().color();
    layout.legend().paint(painter, layout.legendTopLeft(), textColor);
    painter.setPen(textColor);
    painter.setFont(layout.titleFont());
    painter.drawText(layout.titleRect(), Qt::AlignCenter, layout.titleText());
    painter.setFont(layout.axisTitleFont());
    painter.drawText(layout.leftTitleRect(), Qt::AlignLeft | Qt::AlignVCenter, m_leftTitle);
    painter.drawText(layout.bottomTitleRect(), Qt::AlignRight | Qt::AlignVCenter, m_bottomTitle);
}

// Grid lines, tick marks and labels of both axes.
void HistogramChart::paintAxes(QPainter& painter, const ChartLayout& layout) const
{
    const QRect plot = layout.plot();
    const int labelHeight = fontMetrics().height();
    const int labelsRight = plot.left() - ChartLayout::tickLength - ChartLayout::labelGap;
    const int labelsTop = plot.bottom() + ChartLayout::tickLength + ChartLayout::labelGap;
    const QColor textColor = palette().windowText().color();
    for (const AxisTick& tick : layout.bottomTicks()) {
        const int x = layout.bottomScale().clampedPixel(tick.value, plot.left(), plot.right());
        painter.setPen(chartGridColor);
        painter.drawLine(x, plot.top(), x, plot.bottom());
        painter.setPen(chartFrameColor);
        painter.drawLine(x, plot.bottom(), x, plot.bottom() + ChartLayout::tickLength);
        painter.setPen(textColor);
        painter.drawText(QRect(x - width(), labelsTop, 2 * width(), labelHeight), Qt::AlignHCenter | Qt::AlignTop,
                         tick.label);
    }
    for (const AxisTick& tick : layout.leftTicks()) {
        const int y = layout.leftScale().clampedAxisPixel(tick.value, plot.top(), plot.bottom());
        painter.setPen(chartGridColor);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(chartFrameColor);
        painter.drawLine(plot.left() - ChartLayout::tickLength, y, plot.left(), y);
        painter.setPen(textColor);
        painter.drawText(QRect(0, y - labelHeight / 2, labelsRight, labelHeight), Qt::AlignRight | Qt::AlignVCenter,
                         tick.label);
    }
}

// Lines over the bars, the boxes over everything: the range's where it hides
// least, clear of the statistics box, which keeps its place.
void HistogramChart::paintOverlays(QPainter& painter, const ChartLayout& layout,
                                   const std::vector<HistogramBar>& bars) const
{
    const Overlays& overlays = *m_overlays;
    const QRect plot = layout.plot();
    const QColor textColor = palette().windowText().color();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (overlays.shows(Overlay::Previous))
        overlays.previous.paintOutline(painter, layout.bottomScale(), layout.leftScale(), plot, chartPreviousColor);
    if (overlays.shows(Overlay::Theory))
        overlays.expected.paint(painter, layout.bottomScale(), layout.leftScale(), plot);
    if (overlays.shows(Overlay::Normal))
        paintCurve(painter, overlays.curve, layout.bottomScale(), layout.leftScale(), plot);
    painter.restore();
    QRect statistics;
    if (overlays.shows(Overlay::Statistics) && !overlays.textLines.isEmpty()) {
        const TextBox box(overlays.textLines, fontMetrics());
        statistics =
            layout.besidePlot().isEmpty() ? freeCornerFor(box, layout, bars).value_or(QRect()) : layout.besidePlot();
        painter.save();
        painter.setClipping(false); // beside the plot, the box is outside its clip
        box.paint(painter, statistics, textColor);
        painter.restore();
    }
    if (m_rangeChoice->range() && !m_rangeLines.isEmpty()) {
        const TextBox box(m_rangeLines, fontMetrics());
        const QRect keepClear[] = {cursorBar(bars), statistics};
        box.paint(painter,
                  box.leastHidingCornerIn(
                      plot, bars, [&](const QRect& area) { return lineColumnsIn(area, layout); }, keepClear),
                  textColor);
    }
}

// The line of values at a column is taken at its nearest X, the curve at the column's own.
int HistogramChart::lineColumnsIn(const QRect& area, const ChartLayout& layout) const
{
    const Overlays& overlays = *m_overlays;
    const ChartScale& bottom = layout.bottomScale();
    const ChartScale& left = layout.leftScale();
    const auto inside = [&](double y) {
        const double row = left.pixel(y);
        return left.places(y) && row >= area.top() && row <= area.bottom();
    };
    const bool curveShown = overlays.shows(Overlay::Normal) && overlays.curve;
    const bool lineShown = overlays.shows(Overlay::Theory);
    const std::span<const double> values = overlays.expected.values();
    int columns = 0;
    for (int column = area.left(); column <= area.right(); ++column) {
        const double x = bottom.value(column);
        const double index = std::round(x) - double(overlays.expected.first());
        const bool onLine =
            lineShown && index >= 0 && index < double(values.size()) && inside(values[std::size_t(index)]);
        columns += int(onLine || (curveShown && inside(overlays.curve(x))));
    }
    return columns;
}

void HistogramChart::toggleOverlay(Overlay overlay)
{
    setOverlayVisible(overlay, !overlayVisible(overlay));
}

// A frame around the cursor's bar, in the highlight colour, wide enough to
// see where bars are one pixel wide.
void HistogramChart::paintCursor(QPainter& painter, const std::vector<HistogramBar>& bars, const QRect& plot) const
{
    const HistogramBar* bar = m_cursor ? barOfPoint(bars, *m_cursor) : nullptr;
    if (!bar)
        return;
    constexpr int least = 5;
    QRect frame = bar->rect.adjusted(-1, -1, 1, 1);
    if (frame.width() < least)
        frame.adjust(-(least - frame.width() + 1) / 2, 0, (least - frame.width() + 1) / 2, 0);
    if (frame.height() < least)
        frame.setTop(frame.bottom() - least + 1);
    // Kept inside the plot by itself: an SVG picture keeps no clip.
    frame = frame.intersected(plot.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(palette().highlight().color(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
}

// The chart takes input during a run: a handler that runs out of memory is
// reported as painting is, rather than unwinding through Qt. Painting has a
// report of its own, so that input handled well does not renew it.
bool HistogramChart::event(QEvent* event)
{
    if (event->type() == QEvent::Paint)
        return QWidget::event(event);
    bool handled = true;
    m_inputReport.run([&] {
        if (event->type() == QEvent::ToolTip)
            showToolTipAt(static_cast<QHelpEvent*>(event)->pos());
        else
            handled = QWidget::event(event);
    });
    return handled;
}

// The description of the point whose bar is drawn in the pointer's column.
void HistogramChart::showToolTipAt(QPoint widgetPosition)
{
    const QPoint position = m_zoom.toLayout(widgetPosition);
    const ChartLayout layout = currentLayout();
    const QRect plot = layout.plot();
    const HistogramBar* bar = nullptr;
    std::vector<HistogramBar> bars;
    if (plot.contains(position)) {
        bars = histogramBars(m_series, layout.bottomScale(), layout.leftScale(), plot);
        bar = barAtColumn(bars, position.x());
    }
    if (!bar) {
        QToolTip::hideText();
        return;
    }
    const QRect column(bar->rect.left(), plot.top(), bar->rect.width(), plot.height());
    QToolTip::showText(mapToGlobal(widgetPosition), pointDescription(bar->index), this, m_zoom.toWidget(column));
}

void HistogramChart::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        showMenu(mapToGlobal(keyboardMenuPosition()));
        return;
    }
    const int key = event->key();
    const bool cursorKey = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
    if (cursorKey && modifiers == Qt::ShiftModifier) {
        moveRangeEnd(key);
        return;
    }
    if (modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_T: toggleOverlay(Overlay::Theory); break;
    case Qt::Key_N: toggleOverlay(Overlay::Normal); break;
    case Qt::Key_S: toggleOverlay(Overlay::Statistics); break;
    case Qt::Key_M: toggleOverlay(Overlay::Previous); break;
    case Qt::Key_Escape:
        // Without a range, Esc is the window's.
        if (m_rangeChoice->range())
            clearRange();
        else
            QWidget::keyPressEvent(event);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: moveCursor(key); break;
    default: QWidget::keyPressEvent(event);
    }
}

// Left and Right step from point to point, starting from the one nearest the
// middle of the view; Home and End go to the first and the last.
void HistogramChart::moveCursor(int key)
{
    if (m_series.count() == 0)
        return;
    if (m_cursor || key == Qt::Key_Home || key == Qt::Key_End)
        placeCursor(pointAfterKey(key, m_cursor.value_or(0)));
    else
        placeCursor(nearestPoint(m_series, std::midpoint(m_bottomAxis.minimum(), m_bottomAxis.maximum())));
}

std::size_t HistogramChart::pointAfterKey(int key, std::size_t from) const
{
    const std::size_t last = m_series.count() - 1;
    switch (key) {
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return last;
    case Qt::Key_Left: return from > 0 ? from - 1 : 0;
    default: return std::min(from + 1, last);
    }
}

void HistogramChart::placeCursor(std::size_t index)
{
    m_cursor = index;
    bringIntoView(index);
    requestRepaint();
    announceCursor();
}

// As a text cursor with Shift held: the range's end moves and the cursor with
// it; without a range, one starts at the cursor's bar, and without a cursor
// the key only places it.
void HistogramChart::moveRangeEnd(int key)
{
    const std::optional<PointRange> before = m_rangeChoice->range();
    const std::optional<std::size_t> from = before ? m_rangeChoice->endPoint() : m_cursor;
    if (!from) {
        moveCursor(key);
        return;
    }
    const std::size_t to = pointAfterKey(key, *from);
    if (before)
        m_rangeChoice->extendTo({to, to});
    else
        m_rangeChoice->choose({*from, *from}, {to, to});
    placeCursor(to);
    showRangeChange(before);
}

// Scrolls the bottom axis, keeping its width, so that the point's X is in view.
void HistogramChart::bringIntoView(std::size_t index)
{
    const double x = m_series.x(index);
    const double from = m_bottomAxis.minimum();
    const double to = m_bottomAxis.maximum();
    if (x >= from && x <= to)
        return;
    const double shift = x < from ? x - 0.5 - from : x + 0.5 - to;
    if (!std::isfinite(from + shift) || !std::isfinite(to + shift))
        return;
    rememberInitialView();
    m_bottomAxis.setRange(from + shift, to + shift);
}

// Shows the cursor's description by its bar and hands it to screen readers.
void HistogramChart::announceCursor()
{
    const QString description = pointDescription(*m_cursor);
    setAccessibleDescription(description);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    if (hasFocus() && isVisible())
        QToolTip::showText(mapToGlobal(keyboardMenuPosition()), description, this);
}

// Where keyboard-opened pop-ups go, in the widget: over the cursor's bar, else the plot's middle.
QPoint HistogramChart::keyboardMenuPosition()
{
    const ChartLayout layout = currentLayout();
    const QRect plot = layout.plot();
    if (m_cursor) {
        const int x = layout.bottomScale().clampedPixel(m_series.x(*m_cursor), plot.left(), plot.right());
        const int y = layout.leftScale().clampedPixel(m_series.y(*m_cursor), plot.top(), plot.bottom());
        return m_zoom.toWidget(QPoint(x, y));
    }
    return m_zoom.toWidget(plot.center());
}

// A right click opens the menu when the button is released without a drag,
// so that a right drag still scrolls: the press's menu request is let go.
void HistogramChart::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse)
        showMenu(mapToGlobal(keyboardMenuPosition()));
}

void HistogramChart::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void HistogramChart::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void HistogramChart::showMenu(QPoint globalPosition)
{
    if (actions().isEmpty())
        return;
    QToolTip::hideText();
    QMenu menu(this);
    menu.addActions(actions());
    menu.exec(globalPosition);
}

// A left drag zooms, a right drag scrolls; a left drag with Shift held
// chooses a range, from the bar it starts on.
void HistogramChart::mousePressEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    if (m_drag || (!left && event->button() != Qt::RightButton)) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint position = m_zoom.toLayout(event->position());
    std::optional<HistogramBar> startBar;
    if (left && event->modifiers().testFlag(Qt::ShiftModifier)) {
        startBar = barAt(position, false);
        if (!startBar) {
            QWidget::mousePressEvent(event);
            return;
        }
    }
    Drag::Kind kind = Drag::Zoom;
    if (!left)
        kind = Drag::Scroll;
    else if (startBar)
        kind = Drag::Choose;
    const ChartLayout layout = currentLayout();
    m_drag = std::make_unique<Drag>(Drag{kind,
                                         position,
                                         {m_bottomAxis.minimum(), m_bottomAxis.maximum()},
                                         {m_leftAxis.minimum(), m_leftAxis.maximum()},
                                         layout.plot(),
                                         layout.bottomScale(),
                                         layout.leftScale(),
                                         startBar ? PointRange{startBar->first, startBar->next - 1} : PointRange{}});
}

void HistogramChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint position = m_zoom.toLayout(event->position());
    const QPoint offset = position - m_drag->start;
    m_drag->moved = m_drag->moved || offset.manhattanLength() >= dragThreshold;
    if (!m_drag->moved)
        return;
    if (m_drag->kind == Drag::Zoom) {
        m_rubberBand->setGeometry(QRect(m_zoom.toWidget(m_drag->start), m_zoom.toWidget(position)).normalized());
        m_rubberBand->show();
    } else if (m_drag->kind == Drag::Choose) {
        chooseUpTo(position);
    } else {
        scrollBy(offset);
    }
}

void HistogramChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drag || event->button() != (m_drag->kind == Drag::Scroll ? Qt::RightButton : Qt::LeftButton)) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint position = m_zoom.toLayout(event->position());
    const QPoint offset = position - m_drag->start;
    m_rubberBand->hide();
    const bool dragged = m_drag->moved || offset.manhattanLength() >= dragThreshold;
    if (dragged) {
        if (m_drag->kind == Drag::Scroll)
            scrollBy(offset);
        else if (m_drag->kind == Drag::Choose)
            chooseUpTo(position);
        else if (offset.x() < 0 && offset.y() < 0)
            restoreView();
        // A rectangle of next to no width or height would make an axis of next to no range.
        else if (std::abs(offset.x()) >= dragThreshold && std::abs(offset.y()) >= dragThreshold)
            zoomTo(position);
    } else if (m_drag->kind == Drag::Choose) {
        chooseByClick(m_drag->startBar);
    } else if (m_drag->kind == Drag::Zoom) {
        const std::optional<HistogramBar> bar = barAt(position, false);
        if (!bar || !bar->rect.contains(position))
            clearRange();
    }
    const bool rightClick = !dragged && m_drag->kind == Drag::Scroll;
    m_drag.reset();
    if (rightClick)
        showMenu(event->globalPosition().toPoint());
}

// A second Shift+click soon after the first chooses, as a click does.
void HistogramChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->modifiers().testFlag(Qt::ShiftModifier)) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    restoreView();
}

std::optional<HistogramBar> HistogramChart::barAt(QPoint position, bool nearest)
{
    const ChartLayout layout = currentLayout();
    const QRect plot = layout.plot();
    if (!nearest && !plot.contains(position))
        return std::nullopt;
    const auto bars = histogramBars(m_series, layout.bottomScale(), layout.leftScale(), plot);
    if (bars.empty())
        return std::nullopt;
    const int column =
        nearest ? std::clamp(position.x(), bars.front().rect.left(), bars.back().rect.right()) : position.x();
    const HistogramBar* bar = barAtColumn(bars, column);
    return bar ? std::optional(*bar) : std::nullopt;
}

// The range from the drag's first bar to the bar nearest the pointer.
void HistogramChart::chooseUpTo(QPoint position)
{
    const std::optional<HistogramBar> end = barAt(position, true);
    if (!end)
        return;
    const std::optional<PointRange> before = m_rangeChoice->range();
    m_rangeChoice->choose(m_drag->startBar, {end->first, end->next - 1});
    showRangeChange(before);
}

// The first click's bar alone, then the bars from it to each later click's.
void HistogramChart::chooseByClick(PointRange bar)
{
    const std::optional<PointRange> before = m_rangeChoice->range();
    m_rangeChoice->extendTo(bar);
    showRangeChange(before);
}

// One notch of the wheel narrows the bottom axis by a fifth, or widens it by
// a quarter, keeping the value under the pointer where it is; the value axis
// goes on as it was.
void HistogramChart::wheelEvent(QWheelEvent* event)
{
    const ChartLayout layout = currentLayout();
    const QPoint position = m_zoom.toLayout(event->position());
    const int notches = event->angleDelta().y();
    if (notches == 0 || !layout.plot().contains(position)) {
        QWidget::wheelEvent(event);
        return;
    }
    const double factor = std::pow(0.8, notches / 120.0);
    const double anchor = layout.bottomScale().value(position.x());
    const auto [from, to] =
        zoomableRange(anchor - (anchor - m_bottomAxis.minimum()) * factor,
                      anchor + (m_bottomAxis.maximum() - anchor) * factor, ChartLayout::smallestBottomStep);
    if (std::isfinite(from) && std::isfinite(to)) {
        rememberInitialView();
        m_bottomAxis.setRange(from, to);
    }
    event->accept();
}

// The bottom axis's range before the first zoom or scroll, for restoring.
void HistogramChart::rememberInitialView()
{
    if (!m_initialBottom)
        m_initialBottom = Range{m_bottomAxis.minimum(), m_bottomAxis.maximum()};
}

// Zooming and scrolling both axes leave the initial view: the value axis
// stops following the points.
void HistogramChart::leaveInitialView()
{
    rememberInitialView();
    m_leftFollowsPoints = false;
}

// Both axes take the values of the rectangle from the drag's start to
// `corner`, within the plot.
void HistogramChart::zoomTo(QPoint corner)
{
    const QRect plot = m_drag->plot;
    const QPoint start = m_drag->start;
    const int left = std::clamp(std::min(start.x(), corner.x()), plot.left(), plot.right());
    const int right = std::clamp(std::max(start.x(), corner.x()), plot.left(), plot.right());
    const int top = std::clamp(std::min(start.y(), corner.y()), plot.top(), plot.bottom());
    const int bottom = std::clamp(std::max(start.y(), corner.y()), plot.top(), plot.bottom());
    if (left == right || top == bottom)
        return;
    leaveInitialView();
    const auto [bottomFrom, bottomTo] = zoomableRange(m_drag->bottomScale.value(left), m_drag->bottomScale.value(right),
                                                      ChartLayout::smallestBottomStep);
    const auto [leftFrom, leftTo] =
        zoomableRange(m_drag->leftScale.value(bottom), m_drag->leftScale.value(top), valueUnits().smallestStep());
    m_bottomAxis.setRange(bottomFrom, bottomTo);
    m_leftAxis.setRange(leftFrom, leftTo);
}

// The ranges from the drag's start moved so that the content follows the
// mouse by `offset` pixels.
void HistogramChart::scrollBy(QPoint offset)
{
    leaveInitialView();
    const double bottomShift = offset.x() * m_drag->bottomScale.valuePerPixel();
    const double leftShift = offset.y() * m_drag->leftScale.valuePerPixel();
    m_bottomAxis.setRange(m_drag->bottom.minimum - bottomShift, m_drag->bottom.maximum - bottomShift);
    m_leftAxis.setRange(m_drag->left.minimum - leftShift, m_drag->left.maximum - leftShift);
}

void HistogramChart::restoreView()
{
    if (m_initialBottom)
        m_bottomAxis.setRange(m_initialBottom->minimum, m_initialBottom->maximum);
    m_initialBottom.reset();
    m_leftFollowsPoints = true;
    m_leftOutdated = true;
    requestRepaint();
}

} // namespace platform
