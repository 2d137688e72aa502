/*
 * Checks the histogram chart from its data up to its pixels: how a series stores, orders and
 * searches its points, how the axes choose and refuse ranges, how mouse, wheel and keys change the
 * view, and what is drawn. The series and axis tests work on bare objects with a callback that
 * counts changes; the others build a chart of fixed size, act on it and read its ranges or a
 * rendered image. Helpers convert between values and pixels from the chart's current plot and
 * ranges, so a position has to be computed anew after each zoom or scroll.
 */
#include "chart/HistogramChart.h"
#include "ChartNumber.h"

#include "ChartPixels.h"
#include "MouseDrag.h"
#include "OverlayKeys.h"
#include "RedPixels.h"
#include "SeriesValues.h"

#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>

using platform::ChartAxis;
using platform::HistogramChart;
using platform::HistogramSeries;
using Overlay = HistogramChart::Overlay;

namespace {

// Twenty-five values for X = 0 to 24. Many expectations below hang on them: the highest, 628,
// gives a value axis from 0 to 700, bar 12 stands 210 high, and the first and last bars stand at
// 628 and 252.
const QString storedPoints =
    QStringLiteral("628 624 535 411 412 308 287 284 291 224 170 132 210 215 294 215 190 116 46 37 43 42 50 144 252");
// Equal to a new chart's series colour, so points loaded from stored values and points added with
// this colour look the same to the red pixel tests.
const QColor red(255, 0, 0);

// The chart as the window lays it out.
struct StoredChart {
    HistogramChart chart;

    StoredChart()
    {
        chart.resize(481, 250);
        chart.setTitle(QStringLiteral("TChart"));
        // The maximum is the last point's X and not the number of points, so the outermost bars
        // are centred on the plot's edges.
        chart.setBottomAxisMaximum(24);
        chart.setStoredYValues(storedPoints);
    }
};

// How the plot maps values to pixels: the bottom axis's range over the
// plot's columns from left() to right(), the value axis's over its rows from
// bottom() up to top(). Each is an origin and a span, x and y apart.
struct Frame {
    QPointF origin;
    // May be negative: pixel rows count downwards, so the plot's y span runs from bottom() to
    // top() and is below zero, while the value span is above it. Keeping the sign here spares
    // mapped() a special case for y.
    QPointF span;
};
struct PlotFrames {
    Frame pixels;
    Frame values;
};

PlotFrames framesOf(HistogramChart& chart)
{
    const QRect plot = chart.plotRect();
    const ChartAxis& bottom = chart.bottomAxis();
    const ChartAxis& left = chart.leftAxis();
    // QRect's right() and bottom() are the last pixels inside, so the spans are one less than
    // width and height. The axis minimum thus falls on the first column and the maximum on the
    // last one: with columns 50 to 450 and an axis from 0 to 24, X = 12 falls on column 250.
    return {{QPointF(plot.left(), plot.bottom()), QPointF(plot.right() - plot.left(), plot.top() - plot.bottom())},
            {QPointF(bottom.minimum(), left.minimum()),
             QPointF(bottom.maximum() - bottom.minimum(), left.maximum() - left.minimum())}};
}

// Turns the point into a share of the one frame and applies that share to the other, so swapping
// the frames gives the inverse. With axes of 0 to 24 and 0 to 700, the value (6, 350) lies a
// quarter of the way across and half way up. Both spans of `from` must differ from zero, so an
// axis without width cannot be mapped to pixels.
QPointF mapped(QPointF point, const Frame& from, const Frame& to)
{
    const QPointF offset = point - from.origin;
    return to.origin + QPointF(offset.x() / from.span.x() * to.span.x(), offset.y() / from.span.y() * to.span.y());
}

// Reads the ranges at the time of the call: the same pixel gives another value once the chart is
// zoomed or scrolled.
QPointF valueAt(HistogramChart& chart, QPointF pixel)
{
    const PlotFrames frames = framesOf(chart);
    return mapped(pixel, frames.pixels, frames.values);
}

// Rounds to the nearest pixel, so mapping the result back with valueAt() can miss the value by
// half a pixel on each axis. Tests that go both ways allow a tolerance from pixelSize() for that.
QPoint pixelAt(HistogramChart& chart, QPointF value)
{
    const PlotFrames frames = framesOf(chart);
    return mapped(value, frames.values, frames.pixels).toPoint();
}

// The values of one pixel along each axis: how far apart a value and the
// nearest pixel's may be.
QPointF pixelSize(HistogramChart& chart)
{
    // The mapping is linear, so one step is worth the same everywhere and it does not matter that
    // pixel (0, 0) lies outside the plot. The absolute value is needed for y, which falls as the
    // row number grows.
    const QPointF origin = valueAt(chart, QPointF(0, 0));
    const QPointF next = valueAt(chart, QPointF(1, 1));
    return {std::abs(next.x() - origin.x()), std::abs(next.y() - origin.y())};
}

// Full opacity everywhere means that no pixel was left out by the painting, whatever the ranges or
// the chart's size.
bool paintedWhole(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return false;
    return true;
}

// Whether text (dark pixels, darker than the frame's and grid's greys) stands in `area`.
bool hasText(const QImage& image, const QRect& area)
{
    // Callers build their areas from the plot's edges, which can pass the image's border on a
    // small chart, so the area is clipped first. Pure red has a qGray of 87 and would pass the
    // limit of 100 as well, which is why the areas given here must keep clear of the bars.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

// Labels beside the value axis and below the bottom axis; the legend lies
// right of the plot and the title above it, outside both areas.
bool labelsBothAxes(HistogramChart& chart, const QImage& image)
{
    const QRect plot = chart.plotRect();
    const int labelHeight = chart.fontMetrics().height();
    // Starts half a label's height above the plot, as the topmost label is centred on its value
    // and reaches above the plot's edge. The gap of 5 pixels to the plot, here and below the
    // bottom axis, keeps frame and bars out of the search.
    const QRect leftLabels(QPoint(0, plot.top() - labelHeight / 2),
                           QPoint(plot.left() - 5, plot.bottom() + labelHeight));
    const QRect bottomLabels(QPoint(0, plot.bottom() + 5), QPoint(plot.right(), image.height() - 1));
    return hasText(image, leftLabels) && hasText(image, bottomLabels);
}

// The top row of red (as y) in each column (as x) of the plot that has red,
// left to right.
QList<QPoint> redTops(HistogramChart& chart, const QImage& image)
{
    const QRect plot = chart.plotRect();
    QList<QPoint> tops;
    // A column without red adds no entry, so an entry's position in the list is not its column;
    // the column is in x. Stopping at the first red pixel from above gives the height of the
    // highest bar drawn in that column.
    for (int x = plot.left(); x <= plot.right(); ++x) {
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            if (isRed(image.pixel(x, y))) {
                tops.append({x, y});
                break;
            }
        }
    }
    return tops;
}

bool showsRed(HistogramChart& chart, const QImage& image)
{
    return !redTops(chart, image).isEmpty();
}

// Rows count downwards, so the smaller y is the higher one. With this order std::min_element finds
// the highest top, and the leftmost of several equally high ones.
bool higher(QPoint top, QPoint other)
{
    return top.y() < other.y();
}

// Whether some pixel passing `test` lies within `rows` of `point`'s row in a
// column within `columns` of its column: a dashed curve leaves gaps.
bool passesNear(const QImage& image, QPoint point, int columns, int rows, bool (*test)(QRgb))
{
    // The window reaches to both sides: 6 columns and 3 rows make 13 by 7 pixels, and 0 columns
    // tests the point's own column alone. Pixels outside the image are skipped, so a point near
    // the border may be asked for.
    for (int x = point.x() - columns; x <= point.x() + columns; ++x)
        for (int y = point.y() - rows; y <= point.y() + rows; ++y)
            if (image.rect().contains(x, y) && test(image.pixel(x, y)))
                return true;
    return false;
}

// Unlike hasText(), this does not clip the area, which therefore has to lie within the image, and
// it leaves the judgement of a pixel to isDark.
bool anyDarkIn(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isDark(image.pixel(x, y)))
                return true;
    return false;
}

// The quarters of the plot, inside its frame: top right, top left, bottom right, bottom left.
QList<QRect> plotQuarters(HistogramChart& chart)
{
    // The order is the one in which the text box tries the corners, so the tests use the list's
    // index as the corner's number. Two pixels are cut off at each side to keep the frame out. The
    // halves meet at the centre without sharing a row or column, so a dark pixel counts for one
    // quarter only.
    const QRect plot = chart.plotRect().adjusted(2, 2, -2, -2);
    const QPoint centre = plot.center();
    return {QRect(QPoint(centre.x() + 1, plot.top()), QPoint(plot.right(), centre.y())), QRect(plot.topLeft(), centre),
            QRect(centre + QPoint(1, 1), plot.bottomRight()),
            QRect(QPoint(plot.left(), centre.y() + 1), QPoint(centre.x(), plot.bottom()))};
}

// A chart of the given points over a bottom axis of 24, with a short box:
// it stays within a quarter of the plot.
struct BoxedChart {
    HistogramChart chart;
    const QStringList lines{QStringLiteral("投擲 1,000"), QStringLiteral("p = 0.42")};

    explicit BoxedChart(const QList<double>& values)
    {
        chart.resize(481, 250);
        chart.setBottomAxisMaximum(24);
        // The number of points so far serves as the next X, which gives 0, 1, 2 and so on without
        // gaps.
        for (const double value : values)
            chart.series().addPoint(double(chart.series().count()), value, {}, red);
        // Setting the text shows nothing yet. The box appears once a test turns on the Statistics
        // overlay, which allows a look at the picture without it first.
        chart.setTextBox(lines);
    }
};

// Expected counts of 16 coins among 4,000 tosses, rounded: a bell that the bars need not follow.
std::vector<double> bellOf16()
{
    // Seventeen values for 0 to 16 heads, highest at 8 with 786. They are rounded by hand, so
    // tests compare rows of pixels with them and not exact sums.
    return {0.06, 1, 7.3, 34, 111, 267, 489, 699, 786, 699, 489, 267, 111, 34, 7.3, 1, 0.06};
}

QStringList giveOverlaysText()
{
    return {QStringLiteral("投擲次數 1,000"), QStringLiteral("χ² = 12.3，自由度 12，p = 0.42")};
}

// Every overlay given something to show: a line and a curve near the stored points.
void giveOverlays(HistogramChart& chart)
{
    // The expected values repeat the stored points, so the theory line runs along the tops of the
    // bars. The curve peaks with 600 at X = 12 and falls to about 364 three steps to either side,
    // 600 times e to the power of -0.5. None of this turns an overlay on.
    chart.setExpectedValues({628, 624, 535, 411, 412, 308, 287, 284, 291, 224, 170, 132, 210,
                             215, 294, 215, 190, 116, 46,  37,  43,  42,  50,  144, 252});
    chart.setCurve([](double x) { return 600 * std::exp(-(x - 12) * (x - 12) / 18); });
    chart.setTextBox(giveOverlaysText());
    chart.setPreviousValues({100, 300, 500, 300, 100}, 10);
}

// Returns the message of the std::invalid_argument that the change throws, or an empty string when
// it throws nothing. An exception of another type passes through and fails the test, so a refusal
// has to come as this type.
QString refusal(const std::function<void()>& change)
{
    try {
        change();
    } catch (const std::invalid_argument& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// its namesake, which then runs once per row and reads the row with QFETCH; column names and types
// have to agree between the two. QCOMPARE on doubles allows a tiny relative difference, but none
// when zero is expected.
class HistogramChartTest : public QObject {
    Q_OBJECT

private slots:
    void startsEmptyInRedFromZero()
    {
        HistogramChart chart;
        QCOMPARE(chart.bottomAxis().minimum(), 0.0);
        QCOMPARE(chart.series().count(), std::size_t(0));
        QCOMPARE(chart.seriesColor(), red);
        // Without points there is nothing to scale by, so the value axis falls back to 0 to 1 and
        // keeps a width to draw with.
        QCOMPARE(chart.leftAxis().minimum(), 0.0);
        QCOMPARE(chart.leftAxis().maximum(), 1.0);
        QCOMPARE(chart.storedYValues(), QString());
    }

    void storedValuesBecomePointsInTheSeriesColor_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("storedAgain");
        QTest::newRow("the window's") << storedPoints
                                      << QList<double>{628, 624, 535, 411, 412, 308, 287, 284, 291, 224, 170, 132, 210,
                                                       215, 294, 215, 190, 116, 46,  37,  43,  42,  50,  144, 252}
                                      << storedPoints;
        // What is read back is normalised: runs of blanks and line breaks become single spaces,
        // and 1e3 comes back as 1000. Only text already in that form, like the row above, returns
        // unchanged.
        QTest::newRow("decimals, spaces and line breaks")
            << QStringLiteral("  0.5\n 1e3   -2 ") << QList<double>{0.5, 1000, -2} << QStringLiteral("0.5 1000 -2");
        QTest::newRow("none") << QStringLiteral(" ") << QList<double>{} << QString();
    }

    void storedValuesBecomePointsInTheSeriesColor()
    {
        QFETCH(QString, stored);
        QFETCH(QList<double>, values);
        QFETCH(QString, storedAgain);
        HistogramChart chart;
        // A point that is there before loading. The count below fails if loading adds to the old
        // points instead of replacing them, and the green and the label would show if any of it
        // stayed.
        chart.series().addPoint(7, 7, QStringLiteral("replaced"), Qt::green);
        chart.setStoredYValues(stored);
        const HistogramSeries& series = chart.series();
        QCOMPARE(series.count(), std::size_t(values.size()));
        for (std::size_t i = 0; i < series.count(); ++i) {
            QCOMPARE(series.x(i), double(i));
            QCOMPARE(series.y(i), values[qsizetype(i)]);
            QCOMPARE(series.color(i), red);
            QCOMPARE(series.label(i), QString());
        }
        QCOMPARE(chart.storedYValues(), storedAgain);

        // The layout file may give the colour after the points.
        chart.setSeriesColor(Qt::blue);
        // Changing the series colour has to reach points that already exist, not only those added
        // later.
        for (std::size_t i = 0; i < series.count(); ++i)
            QCOMPARE(series.color(i), QColor(Qt::blue));
    }

    void keepsPointsInAscendingOrderOfX_data()
    {
        // Point i is appended i-th, with X appended[i]; `order` lists the
        // points by ascending X.
        QTest::addColumn<QList<double>>("appended");
        // In the row "in between", X = 1, 3, 4, 2 gives the order 0, 3, 1, 2: the point appended
        // last has X = 2 and goes second. Equal X keeps the order of appending, so for 1, 2, 1, 1
        // the points 2 and 3 follow point 0 and come before point 1.
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("ascending") << QList<double>{1, 2, 3, 4} << QList<int>{0, 1, 2, 3};
        QTest::newRow("before all") << QList<double>{2, 3, 4, 1} << QList<int>{3, 0, 1, 2};
        QTest::newRow("in between") << QList<double>{1, 3, 4, 2} << QList<int>{0, 3, 1, 2};
        QTest::newRow("after its equals") << QList<double>{1, 2, 1, 1} << QList<int>{0, 2, 3, 1};
        QTest::newRow("equal to the last") << QList<double>{1, 1, 1} << QList<int>{0, 1, 2};
        QTest::newRow("descending") << QList<double>{4, 3, 2, 1, 0} << QList<int>{4, 3, 2, 1, 0};
        QTest::newRow("zigzag") << QList<double>{5, 1, 4, 2, 3, 0} << QList<int>{5, 1, 3, 4, 2, 0};
    }

    void keepsPointsInAscendingOrderOfX()
    {
        QFETCH(QList<double>, appended);
        QFETCH(QList<int>, order);
        // Colours in runs of various lengths and labels on some points, to
        // see that they stay with their points.
        const auto colorOf = [](int point) { return point % 3 == 2 ? QColor(Qt::blue) : red; };
        const auto labelOf = [](int point) { return point % 2 == 1 ? QStringLiteral("p%1").arg(point) : QString(); };
        int changes = 0;
        HistogramSeries series([&changes] { ++changes; });
        for (int point = 0; point < appended.size(); ++point)
            series.addPoint(appended[point], point, labelOf(point), colorOf(point));
        // One call of the callback for each point, also when the point is inserted before others
        // and those have to move.
        QCOMPARE(changes, int(appended.size()));
        QCOMPARE(series.count(), std::size_t(order.size()));
        for (std::size_t i = 0; i < series.count(); ++i) {
            const int point = order[qsizetype(i)];
            QCOMPARE(series.x(i), appended[point]);
            QCOMPARE(series.y(i), double(point));
            QCOMPARE(series.color(i), colorOf(point));
            QCOMPARE(series.label(i), labelOf(point));
        }
    }

    void findsTheHighestPointOfAnyRange()
    {
        // The callback does nothing, as only the search is of interest here.
        HistogramSeries series([] {});
        // Values with repeats and plateaus, over several blocks.
        for (int i = 0; i < 1000; ++i)
            series.addPoint(i, double((i * 7919) % 613 / 5), {}, red);
        // The series' own values are read back and searched one by one as the reference for the
        // fast search.
        const auto y = yValuesOf(series);
        // Ranges are half open: the first index belongs to them, the last does not. Several start
        // or end at or next to a multiple of 64, such as 63 to 65 and 64 to 128, while others
        // cover a single point or everything.
        const std::pair<int, int> ranges[] = {{0, 1000}, {0, 1},   {5, 6},     {3, 60},     {63, 65},
                                              {64, 128}, {1, 999}, {100, 900}, {127, 1000}, {640, 704}};
        for (const auto& [first, last] : ranges) {
            // std::max_element returns the first of equal values. The integer division by 5 makes
            // many values equal, so highestIndex must also return the earliest index on a tie, not
            // just any point of that height.
            const auto highest = std::max_element(y.begin() + first, y.begin() + last) - y.begin();
            QCOMPARE(series.highestIndex(std::size_t(first), std::size_t(last)), std::size_t(highest));
        }
    }

    // Counts loaded in bulk, past several levels of blocks, with the highest
    // found for ranges that start and end anywhere within them.
    void findsTheHighestCountOfAnyRangeAmongMany()
    {
        HistogramSeries series([] {});
        std::vector<std::uint64_t> counts(300'000);
        // A remainder below 65,521 divided by 3 stays between 0 and 21,840. With 300,000 counts,
        // values must repeat, so ties are part of this test too.
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i] = (i * 7919) % 65'521 / 3;
        series.addPoint(0, 5, {}, red); // one point the general way first: the counts start mid-block
        series.appendCounts(counts, red);
        const auto y = yValuesOf(series);
        // A fixed seed gives the same 2000 queries in each run, so a failure can be repeated.
        std::mt19937_64 random(20261216);
        for (int query = 0; query < 2000; ++query) {
            std::size_t first = random() % y.size();
            std::size_t last = random() % y.size();
            if (first > last)
                std::swap(first, last);
            // Both numbers are valid indices at first, possibly the same one. Raising the last by
            // one makes the range half open and never empty: 7 and 7 become 7 to 8, and the last
            // point can be included.
            ++last;
            const auto highest = std::max_element(y.begin() + std::ptrdiff_t(first), y.begin() + std::ptrdiff_t(last));
            QCOMPARE(series.highestIndex(first, last), std::size_t(highest - y.begin()));
        }
    }

    void keepsCountsAtEightBytesAPointWhileXIsTheIndex()
    {
        int changes = 0;
        HistogramSeries series([&changes] { ++changes; });
        const std::vector<std::uint64_t> counts(3'000'000, 7);
        series.appendCounts(counts, red);
        // The whole bulk counts as one change. A callback for each of the 3,000,000 counts would
        // make loading as dear as adding them singly.
        QCOMPARE(changes, 1);
        QCOMPARE(series.count(), counts.size());
        QCOMPARE(series.x(2'999'999), 2'999'999.0);
        QCOMPARE(series.y(123'456), 7.0);
        QCOMPARE(series.color(2'999'999), red);
        QCOMPARE(series.highestY(), 7.0);
        // The counts themselves take 24,000,000 bytes. The limit of 8.5 bytes a point leaves
        // 1,500,000 for everything else, so neither X nor a colour can be stored for each point.
        QVERIFY(double(series.memoryBytes()) <= 8.5 * double(counts.size()));

        // A point whose X is not its index makes X stored, in order.
        series.addPoint(1.5, 9, QStringLiteral("between"), Qt::blue);
        // X = 1.5 goes between 1 and 2, to index 2, and everything from the old index 2 on moves
        // up by one: x(3) is now 2. Its Y of 9 is above the sevens, so the search over all points
        // has to find it.
        QCOMPARE(series.count(), counts.size() + 1);
        QCOMPARE(series.x(2), 1.5);
        QCOMPARE(series.x(3), 2.0);
        QCOMPARE(series.label(2), QStringLiteral("between"));
        QCOMPARE(series.highestIndex(0, series.count()), std::size_t(2));
    }

    // A plot of half a billion slots stores only those between the zeros.
    void keepsTheZerosAroundCountsWithoutStoringThem()
    {
        HistogramSeries series([] {});
        const std::vector<std::uint64_t> counts{3, 0, 5};
        // A million zeros before the three counts and two million after them: 3,000,003 points in
        // all, with the counts at 1,000,000 to 1,000,002. Stored at eight bytes each they would
        // take about 24 MB; the limit below is 100,000 bytes.
        series.appendCounts(counts, red, 1'000'000, 2'000'000);
        QCOMPARE(series.count(), std::size_t(3'000'003));
        QVERIFY(series.memoryBytes() < 100'000);
        QCOMPARE(series.y(0), 0.0);
        QCOMPARE(series.y(1'000'000), 3.0);
        QCOMPARE(series.y(1'000'002), 5.0);
        QCOMPARE(series.y(3'000'002), 0.0);
        QCOMPARE(series.x(3'000'002), 3'000'002.0);
        QCOMPARE(series.color(3'000'002), red);
        QCOMPARE(series.highestIndex(0, series.count()), std::size_t(1'000'002));
        // The range ends before the 5 at 1,000,002, so the 3 at 1,000,000 is the highest. Among
        // zeros alone the first index of the range is the answer, as with any tie, whether they
        // lie before, between or after the counts.
        QCOMPARE(series.highestIndex(10, 1'000'002), std::size_t(1'000'000));
        QCOMPARE(series.highestIndex(5, 20), std::size_t(5));
        QCOMPARE(series.highestIndex(1'000'001, 1'000'002), std::size_t(1'000'001));
        QCOMPARE(series.highestIndex(2'000'000, 2'000'001), std::size_t(2'000'000));
        QCOMPARE(series.lowestY(), 0.0);
        QCOMPARE(series.highestY(), 5.0);
        QCOMPARE(series.totalY(), 8.0);
        // The ranges cut through the zeros before, the counts and the zeros after: 999,000 to
        // 1,000,001 takes in only the 3. The last one is empty and sums to 0.
        const struct {
            std::size_t first;
            std::size_t last;
            double sum;
        } sums[] = {{0, 3'000'003, 8}, {1'000'001, 1'000'003, 5}, {999'000, 1'000'001, 3},
                    {5, 20, 0},        {2'000'000, 3'000'003, 0}, {1'000'002, 1'000'002, 0}};
        for (const auto& [first, last, sum] : sums)
            QCOMPARE(series.sumY(first, last), sum);

        // A point after the zeros stores those after the counts; one out of order stores them all.
        series.addPoint(3'000'003, 7, {}, Qt::blue);
        QCOMPARE(series.y(3'000'002), 0.0);
        QCOMPARE(series.y(3'000'003), 7.0);
        QCOMPARE(series.highestIndex(0, series.count()), std::size_t(3'000'003));
        // X = 0.5 goes to index 1 and pushes all later points up by one. The 3 is therefore at
        // 1,000,001 now and the last point at 3,000,004, while its X remains 3,000,003. The total
        // is 3 + 5 + 7 + 1 = 16, and the sum from index 1 to before 1,000,002 is 1 + 3 = 4.
        series.addPoint(0.5, 1, {}, Qt::blue);
        QCOMPARE(series.x(1), 0.5);
        QCOMPARE(series.y(1'000'001), 3.0);
        QCOMPARE(series.x(3'000'004), 3'000'003.0);
        QCOMPARE(series.highestIndex(0, 1'000'000), std::size_t(1));
        QCOMPARE(series.sumY(0, series.count()), 16.0);
        QCOMPARE(series.sumY(1, 1'000'002), 4.0);
    }

    // As a live frame marks the bar the last toss raised: zeros, counts, the
    // marked point, counts, zeros.
    void marksAPointAmongCountsAndZeros()
    {
        HistogramSeries series([] {});
        const std::vector<std::uint64_t> before{0, 2};
        const std::vector<std::uint64_t> after{1};
        series.appendCounts(before, red, 4);
        // X = 6 is the next index after four zeros and two counts, so the point joins at the end.
        // The counts that follow take up at 7, and the three zeros after them fill 8 to 10.
        series.addPoint(6, 9, {}, Qt::blue);
        series.appendCounts(after, red, 0, 3);
        QCOMPARE(yValuesOf(series), (std::vector<double>{0, 0, 0, 0, 0, 2, 9, 1, 0, 0, 0}));
        QCOMPARE(series.color(0), red);
        QCOMPARE(series.color(6), QColor(Qt::blue));
        QCOMPARE(series.color(10), red);
        // The range ends just before the marked point, so its 9 must not be found. The next query
        // starts just after it and has to find the 1.
        QCOMPARE(series.highestIndex(0, 6), std::size_t(5));
        QCOMPARE(series.highestIndex(7, 11), std::size_t(7));

        // Below zero, the zeros before and after a stored point are higher.
        series.clear();
        series.appendCounts({}, red, 3);
        // Zeros at 0 to 2, the point of -2 at 3, zeros at 4 and 5. A search that looked at stored
        // values alone would return 3 for the range 3 to 6, but the unstored zero at 4 is higher.
        // Only the range holding nothing but the point itself returns 3.
        series.addPoint(3, -2, {}, red);
        series.appendCounts({}, red, 0, 2);
        QCOMPARE(series.highestIndex(0, 4), std::size_t(0));
        QCOMPARE(series.highestIndex(3, 6), std::size_t(4));
        QCOMPARE(series.highestIndex(3, 4), std::size_t(3));
        QCOMPARE(series.lowestY(), -2.0);
    }

    void clearRemovesAllPoints()
    {
        StoredChart stored;
        HistogramSeries& series = stored.chart.series();
        // A point below all others in X and far above them in Y, with its own label and colour, so
        // that X order, axis range, labels and colours all hold something that clear() has to
        // drop.
        series.addPoint(-1, 5000, QStringLiteral("label"), Qt::green);
        series.clear();
        QCOMPARE(series.count(), std::size_t(0));
        QCOMPARE(stored.chart.leftAxis().maximum(), 1.0);
        series.addPoint(3, 4, {}, Qt::green);
        QCOMPARE(series.count(), std::size_t(1));
        // The new first point shows its own colour and no label: nothing from before the clearing
        // may remain at index 0.
        QCOMPARE(series.color(0), QColor(Qt::green));
        QCOMPARE(series.label(0), QString());
    }

    void refusesAMaximumBelowTheMinimum_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        // Only the value named by the change is used; the other column is a filler. Against an
        // axis from 5 to 10, a maximum of 4.999 and a minimum of 10.001 miss by a thousandth, so
        // there is no tolerance at the limit.
        QTest::newRow("maximum below the minimum") << "maximum" << 0.0 << 4.999;
        QTest::newRow("minimum above the maximum") << "minimum" << 10.001 << 0.0;
        QTest::newRow("range turned around") << "range" << 3.0 << 2.0;
        // Every comparison with NaN is false. A check that asks whether the maximum lies below the
        // minimum would let it through, while one that demands maximum >= minimum refuses it.
        QTest::newRow("not a number") << "maximum" << 0.0 << qQNaN();
    }

    void refusesAMaximumBelowTheMinimum()
    {
        QFETCH(QString, change);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        int changes = 0;
        ChartAxis axis([&changes] { ++changes; }, 5, 10);
        const QString message = refusal([&] {
            if (change == QLatin1String("maximum"))
                axis.setMaximum(maximum);
            else if (change == QLatin1String("minimum"))
                axis.setMinimum(minimum);
            else
                axis.setRange(minimum, maximum);
        });
        QCOMPARE(message, QStringLiteral("Axis Maximum Value must be >= Minimum"));
        // A refused change leaves no trace: both ends stay and the callback is not called, also
        // when only one half of a new range is at odds with the other.
        QCOMPARE(axis.minimum(), 5.0);
        QCOMPARE(axis.maximum(), 10.0);
        QCOMPARE(changes, 0);
    }

    void takesARangeWithoutWidth()
    {
        int changes = 0;
        ChartAxis axis([&changes] { ++changes; }, 5, 10);
        // Equal ends are allowed. Of the three calls two count as changes: the maximum drops from
        // 10 to 5, the minimum is 5 already, and the new range changes both ends but reports once.
        axis.setMaximum(5);
        axis.setMinimum(5);
        axis.setRange(0, 0);
        QCOMPARE(axis.minimum(), 0.0);
        QCOMPARE(axis.maximum(), 0.0);
        QCOMPARE(changes, 2);
    }

    void valueAxisRunsFromZeroToARoundValueAboveTheHighest_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("maximum");
        QTest::newRow("the stored points") << QList<double>{628, 624, 535} << 700.0;
        QTest::newRow("on a round value") << QList<double>{300, 1000} << 1000.0;
        // The step of the round values grows with the range: 1234 leads to 1400, not to 1300,
        // while 628 leads to 700. A highest value that is round itself, as 1000 or 0.3, becomes
        // the maximum without another step on top.
        QTest::newRow("thousands") << QList<double>{1234} << 1400.0;
        QTest::newRow("fractions") << QList<double>{0.3, 0.1} << 0.3;
        QTest::newRow("huge") << QList<double>{1e15, 9.1e14} << 1e15;
        QTest::newRow("all zero") << QList<double>{0, 0} << 1.0;
        QTest::newRow("none") << QList<double>{} << 1.0;
    }

    void valueAxisRunsFromZeroToARoundValueAboveTheHighest()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, maximum);
        HistogramChart chart;
        for (const double value : values)
            chart.series().addPoint(double(chart.series().count()), value, {}, red);
        QCOMPARE(chart.leftAxis().minimum(), 0.0);
        QCOMPARE(chart.leftAxis().maximum(), maximum);
    }

    void formatsNumbersWithSeparatorsAndUpToThreeDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("one digit") << 7.0 << "7";
        QTest::newRow("thousands") << 1234.0 << "1,234";
        QTest::newRow("millions") << 1234567.0 << "1,234,567";
        QTest::newRow("half") << 0.5 << "0.5";
        QTest::newRow("rounded to three decimals") << 1234.5678 << "1,234.568";
        QTest::newRow("negative") << -1234.5 << "-1,234.5";
        // The sign goes by the rounded number, so that no "-0" appears.
        QTest::newRow("negative, rounding to zero") << -0.0001 << "0";
        QTest::newRow("huge") << 1e15 << "1,000,000,000,000,000";
        // A double has 53 bits of precision, so the largest 64-bit count, 2 to the power of 64
        // less one, becomes 2 to the power of 64. Hence the last digit 6 in the text where the
        // literal has 5.
        QTest::newRow("the largest 64-bit count") << 18446744073709551615.0 << "18,446,744,073,709,551,616";
        // Numbers this large change to a power of ten with three decimals, which keeps the text
        // short. Without it the largest double would have 309 digits.
        QTest::newRow("beyond any count") << 1e21 << "1.000E+21";
        QTest::newRow("the largest double") << -1.7976931348623157e308 << "-1.798E+308";
    }

    void formatsNumbersWithSeparatorsAndUpToThreeDecimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(platform::formatChartNumber(value), text);
    }

    void leftDragZoomsBothAxesIntoItsRectangle()
    {
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        // Taken before the drag, as a pixel is worth less once the chart is zoomed. The corners
        // are rounded to whole pixels, so each end of the new ranges may be off by up to one pixel
        // of the old ones.
        const QPointF tolerance = pixelSize(chart);
        drag(chart, Qt::LeftButton, pixelAt(chart, {5, 500}), pixelAt(chart, {10, 100}));
        QVERIFY(std::abs(chart.bottomAxis().minimum() - 5) <= tolerance.x());
        QVERIFY(std::abs(chart.bottomAxis().maximum() - 10) <= tolerance.x());
        QVERIFY(std::abs(chart.leftAxis().minimum() - 100) <= tolerance.y());
        QVERIFY(std::abs(chart.leftAxis().maximum() - 500) <= tolerance.y());

        // Zoomed, the value axis no longer follows the points.
        const double zoomedMaximum = chart.leftAxis().maximum();
        // Y = 5000 would lift an axis that follows its points far above the zoomed maximum, so an
        // unchanged maximum proves that the zoom holds.
        chart.series().addPoint(25, 5000, {}, red);
        QCOMPARE(chart.leftAxis().maximum(), zoomedMaximum);
    }

    void rightDragScrollsTheContentWithTheMouse_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("right and up") << QPoint(60, -40);
        QTest::newRow("left and down") << QPoint(-25, 30);
        QTest::newRow("sideways only") << QPoint(50, 0);
    }

    void rightDragScrollsTheContentWithTheMouse()
    {
        QFETCH(QPoint, offset);
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        const QPoint start = chart.plotRect().center();
        // The change of the values from one pixel to the next, right and down.
        const QPointF step = valueAt(chart, start + QPoint(1, 1)) - valueAt(chart, start);
        drag(chart, Qt::RightButton, start, start + offset);
        // The range moves against the mouse: dragging right by 60 pixels lowers both ends of the
        // bottom axis by 60 steps and brings smaller X into view. The step of y is negative, as
        // values fall downwards, so dragging up by 40 lowers the value axis by 40 steps.
        const QPointF shift(-offset.x() * step.x(), -offset.y() * step.y());
        QCOMPARE(chart.bottomAxis().minimum(), 0 + shift.x());
        QCOMPARE(chart.bottomAxis().maximum(), 24 + shift.x());
        QCOMPARE(chart.leftAxis().minimum(), 0 + shift.y());
        // Both ends move by the same shift, so the span stays 24 by 700 and scrolling never
        // scales. The ranges may go below zero.
        QCOMPARE(chart.leftAxis().maximum(), 700 + shift.y());
    }

    // The axes' titles stand at the axes' far ends, above the value axis and
    // right of the bottom one's labels, taking none of the plot's room.
    void axisTitlesTakeNoneOfThePlotsRoom()
    {
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        const QRect plot = chart.plotRect();
        const QImage untitled = rendered(chart);
        chart.setAxisTitles(QStringLiteral("正面數"), QStringLiteral("次數"));
        QCOMPARE(chart.plotRect(), plot);
        const QImage titled = rendered(chart);
        const QRect aboveValueAxis(0, 0, plot.left(), plot.top() - 8);
        QVERIFY(!anyDarkIn(untitled, aboveValueAxis));
        QVERIFY(anyDarkIn(titled, aboveValueAxis));
        // The two pictures are compared here instead of looking for dark pixels, because labels of
        // the bottom axis may stand in this corner already. Whatever both pictures share cancels
        // out and the title remains as the difference.
        const QRect bottomRightCorner(chart.width() - 20, plot.bottom() + 4, 20, chart.height() - plot.bottom() - 4);
        QVERIFY(titled.copy(bottomRightCorner) != untitled.copy(bottomRightCorner));
    }

    // Zoomed, the chart is the same chart drawn larger: its plot where the
    // plain one has it, times the factor, and a drag across the same bars
    // zooms into the same values.
    void zoomDrawsTheSameChartLarger()
    {
        StoredChart plain;
        StoredChart zoomed;
        // Size and factor have to grow together: twice the size at a zoom of 2 leaves the layout
        // the same room as the plain chart has, which makes exact multiples possible below.
        zoomed.chart.resize(plain.chart.size() * 2);
        zoomed.chart.setZoom(2);
        const QRect plot = plain.chart.plotRect();
        QCOMPARE(zoomed.chart.plotRect(), QRect(plot.topLeft() * 2, plot.size() * 2));

        const QPoint from = plot.center() - QPoint(30, 20);
        const QPoint to = plot.center() + QPoint(40, 30);
        drag(plain.chart, Qt::LeftButton, from, to);
        // The same drag with all coordinates doubled, 140 by 100 pixels instead of 70 by 50. The
        // ranges agree only if the chart divides the mouse's position by the factor before it
        // looks up the values.
        drag(zoomed.chart, Qt::LeftButton, from * 2, to * 2);
        QCOMPARE(zoomed.chart.bottomAxis().minimum(), plain.chart.bottomAxis().minimum());
        QCOMPARE(zoomed.chart.bottomAxis().maximum(), plain.chart.bottomAxis().maximum());
        QCOMPARE(zoomed.chart.leftAxis().minimum(), plain.chart.leftAxis().minimum());
        QCOMPARE(zoomed.chart.leftAxis().maximum(), plain.chart.leftAxis().maximum());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, zoomed.chart.setZoom(0));
    }

    void dragUpAndLeftRestoresTheRangesFromBeforeTheFirstZoom()
    {
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        const QPoint centre = chart.plotRect().center();
        drag(chart, Qt::LeftButton, centre, centre + QPoint(40, 30));
        drag(chart, Qt::LeftButton, centre - QPoint(20, 20), centre + QPoint(20, 20));
        drag(chart, Qt::RightButton, centre, centre + QPoint(30, -10));
        // Added while the view is zoomed, so the value axis cannot show it yet. It makes the
        // return visible: restoring a remembered range would give 700, while following the points
        // again gives 1400.
        chart.series().addPoint(24, 1234, {}, red);

        // A drag that ends above and to the left of its start. After two zooms and a scroll it
        // goes back to the state before the first of them, not one step.
        drag(chart, Qt::LeftButton, centre, centre - QPoint(50, 20));
        QCOMPARE(chart.bottomAxis().minimum(), 0.0);
        QCOMPARE(chart.bottomAxis().maximum(), 24.0);
        QCOMPARE(chart.leftAxis().minimum(), 0.0);
        QCOMPARE(chart.leftAxis().maximum(), 1400.0); // following the points again
    }

    // A new maximum keeps a zoomed minimum that fits under it, and the view
    // restores to the new maximum; one that does not fit restores the view.
    void newMaximumKeepsAZoomedMinimumThatFits()
    {
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        // X is cut to 10 to 20 here, give or take the rounding to pixels, which is why the minimum
        // is only checked to lie between 9 and 11.
        drag(chart, Qt::LeftButton, pixelAt(chart, {10, 500}), pixelAt(chart, {20, 100}));
        const double zoomedMinimum = chart.bottomAxis().minimum();
        QVERIFY(zoomedMinimum > 9 && zoomedMinimum < 11);

        // 17 lies above the zoomed minimum of about 10, so the user's minimum stays and only the
        // maximum moves. Restoring then goes to 0 to 17 and not to the old 24.
        chart.setBottomAxisMaximum(17);
        QCOMPARE(chart.bottomAxis().minimum(), zoomedMinimum);
        QCOMPARE(chart.bottomAxis().maximum(), 17.0);
        chart.restoreView();
        QCOMPARE(chart.bottomAxis().minimum(), 0.0);
        QCOMPARE(chart.bottomAxis().maximum(), 17.0);

        drag(chart, Qt::LeftButton, pixelAt(chart, {10, 500}), pixelAt(chart, {15, 100}));
        // With the minimum at about 10, a maximum of 5 would turn the axis around, which ChartAxis
        // refuses with an exception. The chart therefore gives up the zoom on both axes before it
        // takes the new maximum.
        chart.setBottomAxisMaximum(5);
        QCOMPARE(chart.bottomAxis().minimum(), 0.0);
        QCOMPARE(chart.bottomAxis().maximum(), 5.0);
        QCOMPARE(chart.leftAxis().maximum(), 700.0); // following the points again
        chart.restoreView();
        QCOMPARE(chart.bottomAxis().maximum(), 5.0);
    }

    void wheelZoomsTheBottomAxisAroundThePointerAndDoubleClickRestores()
    {
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        const QPoint at = pixelAt(chart, {6, 100});
        const double under = valueAt(chart, at).x();
        // The position is the same for each turn, and the turn is given as an angle, 120 for one
        // notch of a usual wheel, with no distance in pixels.
        const auto turnWheel = [&](int delta) {
            QWheelEvent wheel(at, chart.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&chart, &wheel);
        };
        // One notch multiplies the span by 0.8, from 24 to 19.2. Around X = 6 that makes a range
        // from about 1.2 to 20.4, so the value under the pointer keeps its pixel.
        turnWheel(120); // a notch away from the user: in
        QCOMPARE(chart.bottomAxis().maximum() - chart.bottomAxis().minimum(), 24 * 0.8);
        QVERIFY(std::abs(valueAt(chart, at).x() - under) <= pixelSize(chart).x());
        // Each notch back divides by 0.8, so two of them divide by 0.64: 19.2 becomes 30. Zooming
        // out may thus go beyond the 24 the chart started with.
        turnWheel(-240); // two notches back: out
        QCOMPARE(chart.bottomAxis().maximum() - chart.bottomAxis().minimum(), 24 * 0.8 / 0.64);
        // Only the bottom axis zooms: the value axis goes on following the points.
        QCOMPARE(chart.leftAxis().maximum(), 700.0);
        chart.series().addPoint(25, 1234, {}, red);
        QCOMPARE(chart.leftAxis().maximum(), 1400.0);

        QTest::mouseDClick(&chart, Qt::LeftButton, {}, chart.plotRect().center());
        QCOMPARE(chart.bottomAxis().minimum(), 0.0);
        QCOMPARE(chart.bottomAxis().maximum(), 24.0);
    }

    void tinyDragsChangeNothing_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("left click") << Qt::LeftButton << QPoint(0, 0);
        QTest::newRow("left, a pixel or two") << Qt::LeftButton << QPoint(2, 1);
        // Wide enough but only 2 pixels high. Both directions have to pass the limit, or a
        // slightly shaky sideways pull would flatten the value axis to a sliver.
        QTest::newRow("left, wide but flat") << Qt::LeftButton << QPoint(80, 2);
        QTest::newRow("left, up and left a little") << Qt::LeftButton << QPoint(-1, -2);
        QTest::newRow("right, a pixel or two") << Qt::RightButton << QPoint(-2, 1);
    }

    void tinyDragsChangeNothing()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, offset);
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        const QPoint start = chart.plotRect().center();
        drag(chart, button, start, start + offset);
        QCOMPARE(chart.bottomAxis().minimum(), 0.0);
        QCOMPARE(chart.bottomAxis().maximum(), 24.0);
        QCOMPARE(chart.leftAxis().minimum(), 0.0);
        QCOMPARE(chart.leftAxis().maximum(), 700.0);
        // The ranges alone cannot show whether the chart now takes itself for zoomed. The new
        // point can: the value axis has to follow it to 1400 as before.
        chart.series().addPoint(25, 1234, {}, red);
        QCOMPARE(chart.leftAxis().maximum(), 1400.0);
    }

    void rendersAnyContentAndRange_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("bottomMaximum");
        QTest::addColumn<bool>("bars"); // whether any bar has a height to show
        QTest::newRow("no points") << QList<double>{} << 24.0 << false;
        QTest::newRow("one point") << QList<double>{5} << 24.0 << true;
        QTest::newRow("huge values") << QList<double>{1e15, 3, 7e14} << 2.0 << true;
        // The points have heights here, but an axis without width gives their bars no columns, so
        // no red is expected.
        QTest::newRow("bottom range 0 to 0") << QList<double>{1, 2, 3} << 0.0 << false;
        QTest::newRow("zeros only") << QList<double>{0, 0, 0} << 2.0 << false;
        QTest::newRow("negative values") << QList<double>{-5, 3, -1234.5} << 2.0 << true;
        // The smallest doubles are a trial for the scaling: dividing by a step this small can
        // overflow, and the step itself can round to zero. The bar must still show at full height.
        QTest::newRow("the smallest positive double") << QList<double>{5e-324, 0} << 2.0 << true;
        QTest::newRow("the smallest normal double") << QList<double>{2.2250738585072014e-308} << 2.0 << true;
        QTest::newRow("the largest double") << QList<double>{1.7976931348623157e308, 1} << 2.0 << true;
        QTest::newRow("the most negative double") << QList<double>{-1.7976931348623157e308} << 2.0 << true;
    }

    void rendersAnyContentAndRange()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, bottomMaximum);
        QFETCH(bool, bars);
        HistogramChart chart;
        chart.resize(481, 250);
        chart.setBottomAxisMaximum(bottomMaximum);
        for (const double value : values)
            chart.series().addPoint(double(chart.series().count()), value, {}, red);
        // The value axis follows any finite value with a finite range about it.
        const ChartAxis& left = chart.leftAxis();
        // The largest double leaves no room for a round value above it. Rounding up must not end
        // at infinity, as no pixel could be computed from such a range.
        QVERIFY(std::isfinite(left.minimum()) && std::isfinite(left.maximum()));
        for (const double value : values)
            QVERIFY(left.minimum() <= value && value <= left.maximum());
        QImage image = rendered(chart);
        QVERIFY(paintedWhole(image));
        QVERIFY(labelsBothAxes(chart, image));
        QCOMPARE(showsRed(chart, image), bars);

        // Zoomed into the smallest rectangle, and into a chart too small for a plot.
        const QPoint centre = chart.plotRect().center();
        // Four pixels each way are enough to zoom, whereas the drags of up to 2 pixels further
        // above are not. Painting and labels have to hold up with the tiny ranges that result.
        drag(chart, Qt::LeftButton, centre, centre + QPoint(4, 4));
        image = rendered(chart);
        QVERIFY(paintedWhole(image));
        QVERIFY(labelsBothAxes(chart, image));
        // At 30 by 20 pixels neither labels nor bars are asked for, only that each pixel is
        // painted.
        chart.resize(30, 20);
        QVERIFY(paintedWhole(rendered(chart)));
    }

    void refusesPointsThatAreNotFiniteNumbers_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("Y not a number") << 3.0 << qQNaN();
        QTest::newRow("Y infinite") << 3.0 << qInf();
        QTest::newRow("Y minus infinity") << 3.0 << -qInf();
        QTest::newRow("X not a number") << qQNaN() << 5.0;
        QTest::newRow("X infinite") << -qInf() << 5.0;
    }

    void refusesPointsThatAreNotFiniteNumbers()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        StoredChart stored;
        HistogramSeries& series = stored.chart.series();
        const QString message = refusal([&] { series.addPoint(x, y, {}, red); });
        QCOMPARE(message, QStringLiteral("A point's X and Y must be finite numbers"));
        // The point is refused before anything is stored: the count, the value axis and the
        // ability to draw are as they were.
        QCOMPARE(series.count(), std::size_t(25));
        QCOMPARE(stored.chart.leftAxis().maximum(), 700.0);
        QVERIFY(paintedWhole(rendered(stored.chart)));
    }

    // However often the user zooms into a few pixels, the axes stay labelled
    // and the bar under the rectangle stays drawn.
    void repeatedZoomingKeepsLabelsAndBars()
    {
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        double bottomSpan = 0;
        for (int zoom = 0; zoom < 20; ++zoom) {
            // Looked up anew in each round, since the last zoom has moved the bar. A height of 100
            // is well inside the bar, so the rectangle of 5 by 5 pixels starts on red and the
            // plot's centre has to be red after zooming.
            const QPoint inBar = pixelAt(chart, {12, 100}); // bar 12 stands 210 high
            drag(chart, Qt::LeftButton, inBar - QPoint(2, 2), inBar + QPoint(3, 3));
            const QImage image = rendered(chart);
            QVERIFY2(labelsBothAxes(chart, image), qPrintable(QStringLiteral("labels gone after zoom %1").arg(zoom)));
            QVERIFY2(isRed(image.pixel(chart.plotRect().center())),
                     qPrintable(QStringLiteral("bar gone after zoom %1").arg(zoom)));
            bottomSpan = chart.bottomAxis().maximum() - chart.bottomAxis().minimum();
        }
        // The smallest spans a zoom may reach: one on the bottom axis, a thousandth on the value
        // axis. Without such a floor, twenty zooms into 5 pixels each would shrink the ranges
        // until neighbouring doubles could no longer tell the labels apart.
        QVERIFY(bottomSpan >= 1);
        QVERIFY(chart.leftAxis().maximum() - chart.leftAxis().minimum() >= 0.001);
    }

    void rendersExtremeRanges_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<bool>("labelled"); // an axis without a finite length has no labels to give
        QTest::newRow("0 to 0") << 0.0 << 0.0 << true;
        // Near 1e17 doubles lie 16 apart, so this range of 64 holds just five of them. A label
        // step below 16 would add nothing when summed up, and a loop that adds it would not get
        // any further.
        QTest::newRow("narrow, far from 0") << 1e17 << 1e17 + 64 << true;
        QTest::newRow("nearly all numbers") << -1e300 << 1e300 << true;
        // Both ends are accepted by the axis, as infinity is not below the minimum, but the length
        // is infinite. The picture has to be complete all the same, just without labels.
        QTest::newRow("to infinity") << 0.0 << qInf() << false;
    }

    void rendersExtremeRanges()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(bool, labelled);
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        chart.bottomAxis().setRange(minimum, maximum);
        chart.leftAxis().setRange(minimum, maximum);
        QImage image = rendered(chart);
        QVERIFY(paintedWhole(image));
        QCOMPARE(labelsBothAxes(chart, image), labelled);
        const QPoint centre = chart.plotRect().center();
        // Scrolling shifts both ends by a share of the span, which is where zero, infinite and
        // very large spans could turn into NaN. The picture must keep its labels, or the lack of
        // them, after it.
        drag(chart, Qt::RightButton, centre, centre + QPoint(30, 30));
        image = rendered(chart);
        QVERIFY(paintedWhole(image));
        QCOMPARE(labelsBothAxes(chart, image), labelled);
    }

    void drawsTheStoredPointsTallestAtTheLeft()
    {
        StoredChart stored;
        const QImage image = rendered(stored.chart);
        const QList<QPoint> tops = redTops(stored.chart, image);
        QVERIFY2(tops.size() > stored.chart.plotRect().width() * 9 / 10, "the bars fill the plot's width");
        // The first column's top must be as high as the highest of all. Rows are compared rather
        // than columns, since the whole width of the first bar shares that row.
        QCOMPARE(tops.first().y(), std::min_element(tops.begin(), tops.end(), higher)->y());
        // The values differ by 376 of the axis's 700, a little over half the plot's height, so 50
        // rows are a cautious limit.
        QVERIFY2(tops.last().y() > tops.first().y() + 50, "the last bar (252) is well below the first (628)");
    }

    void drawsTheBarsWithinTheBottomRange_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("firstValue");
        QTest::addColumn<double>("lastValue");
        QTest::newRow("all points") << 0.0 << 24.0 << 628.0 << 252.0;
        // The bars at both ends are centred on the range's ends and so show only their inner
        // halves. The first column with red still belongs to bar 5 with 308 and the last to bar 10
        // with 170.
        QTest::newRow("some, cut in halves") << 5.0 << 10.0 << 308.0 << 170.0;
        // No point lies beyond X = 24, so the columns up to 30 have no red and the last top found
        // is that of bar 24.
        QTest::newRow("the last and beyond") << 20.0 << 30.0 << 43.0 << 252.0;
    }

    void drawsTheBarsWithinTheBottomRange()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, firstValue);
        QFETCH(double, lastValue);
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        chart.bottomAxis().setRange(minimum, maximum);
        const QList<QPoint> tops = redTops(chart, rendered(chart));
        QVERIFY(!tops.isEmpty());
        // The bar's top row is its outline, one pixel above the red.
        const double tolerance = 2 * pixelSize(chart).y();
        QVERIFY(std::abs(valueAt(chart, tops.first()).y() - firstValue) <= tolerance);
        QVERIFY(std::abs(valueAt(chart, tops.last()).y() - lastValue) <= tolerance);
    }

    void drawsANarrowPeakAmongManyPoints()
    {
        HistogramChart chart;
        chart.resize(481, 250);
        const int count = 300'000; // past the 2 MB from which storage is taken as a large block
        const int peakIndex = 123'457;
        chart.bottomAxis().setMaximum(count - 1);
        // Added one at a time, not in bulk, so the storage grows through many steps. On a chart
        // 481 pixels wide more than 600 points share each column, and the one peak may not be lost
        // among them.
        for (int i = 0; i < count; ++i)
            chart.series().addPoint(i, i == peakIndex ? 1000 : 10, {}, red);
        const QImage image = rendered(chart);
        const QList<QPoint> tops = redTops(chart, image);
        const QPoint peak = *std::min_element(tops.begin(), tops.end(), higher);
        QVERIFY2(peak.y() < chart.plotRect().top() + 5, "the peak reaches the top");
        // Exactly one column may reach the peak's height. More would mean that the peak is drawn
        // into neighbouring columns, and the check below makes sure that the one column is the
        // right one.
        QCOMPARE(std::count_if(tops.begin(), tops.end(), [&](QPoint top) { return top.y() == peak.y(); }), 1);
        QVERIFY(std::abs(valueAt(chart, peak).x() - peakIndex) <= pixelSize(chart).x());
    }

    void overlaysAreOffUntilTheirKeysToggleThem_data() { addOverlayKeyRows(); }

    void overlaysAreOffUntilTheirKeysToggleThem()
    {
        QFETCH(Overlay, overlay);
        QFETCH(Qt::Key, key);
        // One chart without overlay data and one with it, otherwise alike. Their pictures have to
        // be identical pixel for pixel while the overlays are off, so data alone may neither draw
        // anything nor shift the layout.
        StoredChart plain;
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        giveOverlays(chart);
        QCOMPARE(chart.focusPolicy(), Qt::StrongFocus); // a click or Tab gives it the keys
        for (const Overlay each : {Overlay::Theory, Overlay::Normal, Overlay::Statistics, Overlay::Previous})
            QVERIFY(!chart.overlayVisible(each));
        const QImage off = rendered(plain.chart);
        QCOMPARE(rendered(chart), off);

        QTest::keyClick(&chart, key);
        QVERIFY(chart.overlayVisible(overlay));
        // The key must turn on its own overlay and leave the other three off.
        for (const Overlay each : {Overlay::Theory, Overlay::Normal, Overlay::Statistics, Overlay::Previous})
            QCOMPARE(chart.overlayVisible(each), each == overlay);
        QVERIFY(rendered(chart) != off);

        // The same key turns it off again, and the picture must return to the first one without a
        // remnant, including the plot's size.
        QTest::keyClick(&chart, key);
        QVERIFY(!chart.overlayVisible(overlay));
        QCOMPARE(rendered(chart), off);

        // Nothing given, nothing shown.
        plain.chart.setOverlayVisible(overlay, true);
        QCOMPARE(rendered(plain.chart), off);
    }

    void theoryLinePassesThroughTheExpectedValues()
    {
        HistogramChart chart;
        chart.resize(481, 250);
        chart.setBottomAxisMaximum(17);
        const std::vector<std::uint64_t> counts{0, 2, 9, 30, 100, 280, 500, 680, 800, 700, 470, 260, 120, 30, 8, 1, 0};
        chart.series().appendCounts(counts, red);
        chart.setExpectedValues(bellOf16());
        chart.setOverlayVisible(Overlay::Theory, true);
        const QImage image = rendered(chart);
        // The first dark pixel from above may belong to a marker, so the row may lie up to 5 above
        // the expected one but at most 1 below it.
        const int markerRows = 5; // a marker's top above the line's middle
        for (const int heads : {2, 5, 8, 10, 13}) {
            const QPoint expected = pixelAt(chart, {double(heads), bellOf16()[std::size_t(heads)]});
            const int top = topRowWhere(chart, image, expected.x(), isDark);
            QVERIFY2(
                top >= expected.y() - markerRows && top <= expected.y() + 1,
                qPrintable(
                    QStringLiteral("heads %1: line at row %2, expected %3").arg(heads).arg(top).arg(expected.y())));
        }
        // Between bar centres the line runs from one value to the next.
        const QPoint left = pixelAt(chart, {6, 489});
        // Half way between 489 and 699 the line has to pass 594. The window has no spare columns
        // and just 2 rows either way, so a curve bulging away from the straight line or a stepped
        // one would miss it.
        const QPoint right = pixelAt(chart, {7, 699});
        QVERIFY(passesNear(image, (left + right) / 2, 0, 2, isDark));
    }

    // Values given from X = 10 on: the line stands over bars 10 to 12 only.
    void theoryLineStartsAtItsFirstX()
    {
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        chart.setExpectedValues({500, 500, 500}, 10);
        QCOMPARE(chart.expectedValuesFirstX(), std::size_t(10));
        chart.setOverlayVisible(Overlay::Theory, true);
        const QImage image = rendered(chart);
        // The line is at 500 while the bars there are 170, 132 and 210 high, so a dark pixel near
        // 500 cannot come from a bar.
        for (const double x : {10.0, 11.0, 12.0})
            QVERIFY(passesNear(image, pixelAt(chart, {x, 500}), 0, 3, isDark));
        // -1 means that no row of the column is dark. X = 9 is right beside the first value, so
        // the line may not reach out to the left, nor drop to zero where no value is given.
        for (const double x : {5.0, 9.0, 14.0, 20.0})
            QCOMPARE(topRowWhere(chart, image, pixelAt(chart, {x, 0}).x(), isDark), -1);
    }

    void normalCurvePassesThroughItsValues()
    {
        StoredChart stored;
        HistogramChart& chart = stored.chart;
        giveOverlays(chart);
        chart.setOverlayVisible(Overlay::Normal, true);
        const QImage image = rendered(chart);
        // Positions between whole numbers are included, since the curve is a function of any X and
        // not a value per bar. The window is 6 columns wide to each side because a gap between
        // dashes could hide the curve in a single column.
        for (const double x : {4.5, 9.0, 12.0, 15.5, 20.0}) {
            const QPoint expected = pixelAt(chart, {x, 600 * std::exp(-(x - 12) * (x - 12) / 18)});
            QVERIFY2(passesNear(image, expected, 6, 3, isCurveBlue), qPrintable(QStringLiteral("x = %1").arg(x)));
        }
        // Half way up below the peak there must be no blue: the curve is a line, not a filled
        // area.
        QVERIFY(!passesNear(image, pixelAt(chart, {12, 300}), 6, 3, isCurveBlue));
    }

    // The box takes the first corner where it hides no bar (top right, top
    // left, bottom right, bottom left), else stands beside the plot, which
    // narrows for it.
    void textBoxTakesAFreeCornerElseStandsBesideThePlot_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("corner"); // of plotQuarters(); -1: beside the plot
        const QList<double> tall(12, 1000);
        const QList<double> low(12, 100);
        QList<double> bell;
        // A bell of 1000 at X = 12 that has fallen to about 135 four steps to either side, which
        // leaves both upper corners free. The box then takes the first choice, the top right.
        for (int x = 0; x <= 24; ++x)
            bell.append(1000 * std::exp(-(x - 12) * (x - 12) / 8.0));
        QTest::newRow("symmetric") << bell << 0;
        QTest::newRow("skewed: tall on the left") << tall + low << 0;
        QTest::newRow("skewed: tall on the right") << low + tall << 1;
        // Negative bars hang down from zero at the top of the plot. Even the short ones reach into
        // both upper corners, so the search goes on to the lower ones and finds room below the
        // short bars.
        QTest::newRow("hanging deep on the left") << QList<double>(12, -1000) + QList<double>(12, -100) << 2;
        QTest::newRow("hanging deep on the right") << QList<double>(12, -100) + QList<double>(12, -1000) << 3;
        QTest::newRow("flat: beside the plot") << QList<double>(24, 1000) << -1;
    }

    void textBoxTakesAFreeCornerElseStandsBesideThePlot()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, corner);
        BoxedChart boxed(values);
        HistogramChart& chart = boxed.chart;
        const QRect plot = chart.plotRect();
        // Without the box no quarter holds a dark pixel, not even from the bars' outlines. Any
        // found after the overlay is turned on therefore belongs to the box.
        for (const QRect& quarter : plotQuarters(chart))
            QVERIFY(!anyDarkIn(rendered(chart), quarter));
        chart.setOverlayVisible(Overlay::Statistics, true);
        const QImage image = rendered(chart);
        // Computed again, because the plot may have become narrower. For a corner of -1 no index
        // is equal, so each of the four quarters has to be without text.
        const QList<QRect> quarters = plotQuarters(chart);
        for (int quarter = 0; quarter < quarters.size(); ++quarter)
            QVERIFY2(anyDarkIn(image, quarters[quarter]) == (quarter == corner),
                     qPrintable(QStringLiteral("quarter %1").arg(quarter)));
        QCOMPARE(chart.textBox(), boxed.lines);
        if (corner >= 0) {
            // In a corner the box lies over the plot and must not take any of its room.
            QCOMPARE(chart.plotRect(), plot);
        } else {
            const QRect narrowed = chart.plotRect();
            QVERIFY(narrowed.right() < plot.right());
            // The strip the plot gave up, from just right of its new frame to its old right edge,
            // upper half only: the text has to stand there.
            QVERIFY(anyDarkIn(
                image, QRect(QPoint(narrowed.right() + 2, plot.top()), QPoint(plot.right(), plot.center().y()))));
        }
    }

    // A line through a corner hides what the box would; the keyboard
    // cursor's bar stays in view while another corner is left.
    void textBoxLeavesTheLinesAndTheCursorsBarInView_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("curveOnTheRight");
        QTest::addColumn<int>("cursor"); // -1: none
        QTest::addColumn<int>("corner"); // of plotQuarters()
        const QList<double> low(24, 100);
        QList<double> oneTallOnTheRight = low;
        // Bar 20 of an axis to 24 stands in the right half, so a single tall bar is enough to make
        // the top right unsuitable.
        oneTallOnTheRight[20] = 1000;
        QTest::newRow("a curve through the top right") << low << true << -1 << 1;
        QTest::newRow("one tall bar in the top right") << oneTallOnTheRight << false << -1 << 1;
        QTest::newRow("the cursor on it") << oneTallOnTheRight << false << 20 << 1;
    }

    void textBoxLeavesTheLinesAndTheCursorsBarInView()
    {
        QFETCH(QList<double>, values);
        QFETCH(bool, curveOnTheRight);
        QFETCH(int, cursor);
        QFETCH(int, corner);
        BoxedChart boxed(values);
        HistogramChart& chart = boxed.chart;
        chart.setOverlayVisible(Overlay::Statistics, true);
        if (curveOnTheRight) {
            // NaN means no curve at that X. The line thus covers the right half only and leaves
            // the top left free for the box.
            chart.setCurve([](double x) { return x > 12 ? 750 : qQNaN(); }, 750);
            chart.setOverlayVisible(Overlay::Normal, true);
        }
        if (cursor >= 0) {
            QTest::keyClick(&chart, Qt::Key_End);
            // End puts the cursor on the last point, 23, and three steps to the left bring it to
            // 20. The check after the loop makes sure that the right bar is marked before the
            // picture is judged.
            for (int point = int(values.size()) - 1; point > cursor; --point)
                QTest::keyClick(&chart, Qt::Key_Left);
            QCOMPARE(chart.cursorPoint(), std::optional<std::size_t>(cursor));
        }
        const QImage image = rendered(chart);
        const QList<QRect> quarters = plotQuarters(chart);
        // The box's text is dark, as the curve's dashes are: the other upper quarter is looked at without them.
        QVERIFY(anyDarkIn(image, quarters[corner]));
        // One less the corner names the other upper quarter, which works because the rows expect 0
        // or 1 only.
        if (!curveOnTheRight)
            QVERIFY(!anyDarkIn(image, quarters[1 - corner]));
    }

    // A frame of a million points draws, per pixel column, the highest of each
    // overlay's values there, as it does for the bars.
    void drawsEveryOverlayOverAMillionPoints()
    {
        HistogramChart chart;
        chart.resize(481, 250);
        const std::size_t count = 1'000'000;
        // The maximum is one past the last X. On 481 pixels each column stands for more than 2000
        // points, so the single values set below are easily lost unless the highest of a column is
        // drawn.
        chart.setBottomAxisMaximum(double(count));
        std::vector<std::uint64_t> counts(count, 10);
        counts[123'457] = 1000;
        chart.series().appendCounts(counts, red);
        std::vector<double> expected(count, 5);
        expected[400'001] = 800;
        // The vector is handed over without copying its million values and is not read again
        // afterwards.
        chart.setExpectedValues(std::move(expected));
        // A bell of 900 around X = 300,000. At 400,001 it is down to about 6, so the dark peak of
        // 800 expected there belongs to the theory line, and at the bar's peak of 1000 it is
        // practically zero.
        chart.setCurve([](double x) { return 900 * std::exp(-(x - 300'000) * (x - 300'000) / 2e9); });
        chart.setTextBox(giveOverlaysText());
        for (const Overlay overlay : {Overlay::Theory, Overlay::Normal, Overlay::Statistics})
            chart.setOverlayVisible(overlay, true);
        const QImage image = rendered(chart);
        QVERIFY(paintedWhole(image));
        const QPoint peak = pixelAt(chart, {123'457, 1000});
        // Looked for around 2 rows below the peak, as the bar's top row is its outline and not
        // red.
        QVERIFY(passesNear(image, peak + QPoint(0, 2), 1, 2, isRed));
        const QPoint expectedPeak = pixelAt(chart, {400'001, 800});
        QVERIFY(passesNear(image, expectedPeak, 1, 3, isDark));
        // Far from its peak the line has to be drawn at its low value of 5 as well, close to the
        // plot's bottom.
        QVERIFY(passesNear(image, pixelAt(chart, {500'000, 5}), 1, 3, isDark));
        QVERIFY(passesNear(image, pixelAt(chart, {300'000, 900}), 6, 3, isCurveBlue));
        // The box's text, in the top right: the bars are low there and the lines run elsewhere.
        QVERIFY(anyDarkIn(image, plotQuarters(chart)[0]));
    }
};

QTEST_MAIN(HistogramChartTest)
#include "HistogramChartTest.moc"
