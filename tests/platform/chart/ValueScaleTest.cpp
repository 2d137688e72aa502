/*
 * Renders bar charts off screen and checks how the value axis, its labels, the bars, the overlays
 * and mouse zooming behave in counts, shares of the total and decades, where an axis value is a
 * power of ten. A chart is filled and scaled by PointsChart, then read back in two ways: through
 * axis ranges and labels, and through the colours of pixels in a rendered image. To know where to
 * look, the helpers build a layout from the chart's present state, so they have to be called again
 * after a zoom or a change of scale. The last tests check the series' running total and lowest
 * positive Y, which shares and decades rest on.
 */
#include "ChartLayout.h"
#include "ValueUnits.h"
#include "chart/HistogramChart.h"

#include "ChartPixels.h"
#include "MouseDrag.h"
#include "RedPixels.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

using platform::ChartLayout;
using platform::HistogramChart;
using platform::ValueUnits;
using Overlay = HistogramChart::Overlay;
using ValueScale = HistogramChart::ValueScale;

namespace {

// The tests recognise bars by this colour, so points added elsewhere have to use it too if their
// pixels are to be counted.
const QColor red(255, 0, 0);

// A chart of the window's size with points at X = 0, 1, ... and the bottom axis over their whole bars.
struct PointsChart {
    HistogramChart chart;

    // X is the number of points already in the series, so the values stand at 0, 1, 2 and so on.
    // Each bar reaches half a unit to both sides: three values give a bottom axis from -0.5 to
    // 2.5.
    PointsChart(const QList<double>& values, ValueScale scale)
    {
        chart.resize(481, 250);
        chart.bottomAxis().setRange(-0.5, double(values.size()) - 0.5);
        for (const double y : values)
            chart.series().addPoint(double(chart.series().count()), y, QString(), red);
        chart.setValueScale(scale);
    }
};

// The layout the chart paints by, its value axis in the chart's units.
ChartLayout layoutOf(HistogramChart& chart)
{
    // The layout is built anew on each call from the current ranges, series and scale, so a result
    // held from before a drag or a setValueScale no longer matches the chart.
    return ChartLayout(chart.size(), chart.font(), chart.title(), chart.bottomAxis(), chart.leftAxis(), chart.series(),
                       ValueUnits(chart.valueScale(), chart.series()));
}

QStringList leftLabels(HistogramChart& chart)
{
    // The ticks are read from this local layout, which has to live until the loop is over.
    const ChartLayout layout = layoutOf(chart);
    QStringList labels;
    for (const platform::AxisTick& tick : layout.leftTicks())
        labels.append(tick.label);
    return labels;
}

// The image column nearest to a value of X. Bars are centred on whole X, so for a point's index
// this is the middle of its bar.
int columnOf(HistogramChart& chart, double x)
{
    return int(std::lround(layoutOf(chart).bottomScale().pixel(x)));
}

// The row in the plot of a value in the value axis's units.
int rowOfAxisValue(HistogramChart& chart, double value)
{
    // In decades the value to pass is the exponent, 2 for the row of 100. A value outside the axis
    // range gives a row at the plot's edge, as the result is clamped to the top and bottom rows.
    const ChartLayout layout = layoutOf(chart);
    return layout.leftScale().clampedAxisPixel(value, layout.plot().top(), layout.plot().bottom());
}

int redRowsInColumn(HistogramChart& chart, const QImage& image, int x)
{
    // QRect's bottom() is the last row inside the rectangle, so the loop has to include it.
    // Staying within the plot keeps anything painted in the margins out of the count.
    const QRect plot = chart.plotRect();
    int rows = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        rows += isRed(image.pixel(x, y)) ? 1 : 0;
    return rows;
}

// True as soon as one column of the plot holds a red pixel, so a bar a single row high is enough.
bool showsRed(HistogramChart& chart, const QImage& image)
{
    const QRect plot = chart.plotRect();
    for (int x = plot.left(); x <= plot.right(); ++x)
        if (redRowsInColumn(chart, image, x) > 0)
            return true;
    return false;
}

// Scans the area with both its edges included, so a QRect 3 wide and 3 high tests nine pixels. The
// area is not clipped to the image; callers have to choose one that lies inside it.
bool anyPixelWhere(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace

// Qt Test runs the private slots by their names: the slot ending in _data fills a table, and its
// namesake runs once for each row. A column's name and type have to match the QFETCH that reads
// it, and a row has to supply its values in the order of the columns.
class ValueScaleTest : public QObject {
    Q_OBJECT

private slots:
    void valueAxisFollowsThePointsInItsUnits_data()
    {
        QTest::addColumn<ValueScale>("scale");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QStringList>("labels");
        // The highest value, 628, is rounded up to the next step of 100, hence the maximum of 700
        // in counts.
        const QList<double> stored{628, 624, 535, 411, 412, 308, 287, 284, 291, 224, 170, 132, 210,
                                   215, 294, 215, 190, 116, 46,  37,  43,  42,  50,  144, 252};
        QTest::newRow("counts") << ValueScale::Counts << stored << 0.0 << 700.0
                                << QStringList{"0", "100", "200", "300", "400", "500", "600", "700"};
        // Shares 1/8, 2/8, 5/8.
        QTest::newRow("shares of a tally") << ValueScale::Shares << QList<double>{1, 2, 5} << 0.0 << 0.7
                                           << QStringList{"0%", "10%", "20%", "30%", "40%", "50%", "60%", "70%"};
        const QStringList wholeShares{"0%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"};
        // Without points there is no total to divide by, so the axis falls back to the whole range
        // from 0% to 100%. The two rows below reach the same fallback through a total of 0.
        QTest::newRow("shares of no point") << ValueScale::Shares << QList<double>{} << 0.0 << 1.0 << wholeShares;
        QTest::newRow("shares of a total of 0")
            << ValueScale::Shares << QList<double>{0, 0} << 0.0 << 1.0 << wholeShares;
        // The points are not 0 themselves; only their sum is, -5 + 5, and the sum is what a share
        // is divided by.
        QTest::newRow("shares of Y of both signs summing to 0")
            << ValueScale::Shares << QList<double>{-5, 5} << 0.0 << 1.0 << wholeShares;
        // The lowest Y, a power of ten, gets the decade below, so that its bar has some height.
        QTest::newRow("decades from 1 to a billion")
            << ValueScale::Logarithmic << QList<double>{0, 1, 1e9} << -1.0 << 9.0
            << QStringList{"0.1",     "1",         "10",         "100",         "1,000",        "10,000",
                           "100,000", "1,000,000", "10,000,000", "100,000,000", "1,000,000,000"};
        // The range is widened to whole decades: log10 of 0.05 is about -1.3 and goes down to -2,
        // log10 of 3 is about 0.48 and goes up to 1.
        QTest::newRow("decades of fractions") << ValueScale::Logarithmic << QList<double>{0.05, 3} << -2.0 << 1.0
                                              << QStringList{"0.01", "0.1", "1", "10"};
        // Neither 0 nor -3 has a logarithm, so no point can set the range and it falls back to one
        // decade, from 1 to 10.
        QTest::newRow("decades without a Y above 0")
            << ValueScale::Logarithmic << QList<double>{0, -3} << 0.0 << 1.0 << QStringList{"1", "10"};
        // The axis spans 301 decades, too many to label one by one. The labels come every 50
        // decades at multiples of 50, so the first is 1, at decade 0, though the axis begins at
        // -1.
        QTest::newRow("decades thinned out when crowded")
            << ValueScale::Logarithmic << QList<double>{1, 1e300} << -1.0 << 300.0
            << QStringList{"1", "1E+50", "1E+100", "1E+150", "1E+200", "1E+250", "1E+300"};
    }

    // Two coins tossed 1,000 times: the curve peaks at 564 over bars of 500;
    // the line, at 510 here, stands higher than the bar too.
    void valueAxisTakesInTheOverlaysShown_data()
    {
        // The columns "without" and "with" are the axis maximum while the overlay is hidden and
        // while it is shown, in the units of the scale.
        QTest::addColumn<ValueScale>("scale");
        QTest::addColumn<Overlay>("overlay");
        QTest::addColumn<double>("curvePeak");
        QTest::addColumn<double>("without");
        QTest::addColumn<double>("with");
        QTest::newRow("counts, the line") << ValueScale::Counts << Overlay::Theory << 564.0 << 500.0 << 600.0;
        QTest::newRow("counts, the curve") << ValueScale::Counts << Overlay::Normal << 564.0 << 500.0 << 600.0;
        // The statistics box has no height in the axis's units, so showing it leaves the maximum
        // at 500.
        QTest::newRow("counts, the box") << ValueScale::Counts << Overlay::Statistics << 564.0 << 500.0 << 500.0;
        // The points sum to 1,000, so the bar of 500 is a share of 0.5 and the curve's peak a
        // share of 0.564, which is rounded up to 0.6.
        QTest::newRow("shares, the curve") << ValueScale::Shares << Overlay::Normal << 564.0 << 0.5 << 0.6;
        // log10 of 500 is about 2.7 and of 1,500 about 3.2, so the curve lifts the maximum from
        // decade 3 to decade 4. A peak of 564 would stay within decade 3 and show no difference.
        QTest::newRow("decades, the curve a decade up")
            << ValueScale::Logarithmic << Overlay::Normal << 1'500.0 << 3.0 << 4.0;
    }

    // Both overlays get their data before either is shown. The first comparison therefore proves
    // that hidden data does not widen the axis, and the last that hiding an overlay takes its room
    // away again.
    void valueAxisTakesInTheOverlaysShown()
    {
        QFETCH(ValueScale, scale);
        QFETCH(Overlay, overlay);
        QFETCH(double, curvePeak);
        QFETCH(double, without);
        QFETCH(double, with);
        PointsChart points({250, 500, 250}, scale);
        HistogramChart& chart = points.chart;
        chart.setExpectedValues({250, 510, 250});
        // The exponential is 1 at x = 1, the middle bar, and falls off on both sides, so the
        // function's highest value is the peak handed over as the second argument.
        chart.setCurve([curvePeak](double x) { return curvePeak * std::exp(-(x - 1) * (x - 1)); }, curvePeak);
        QCOMPARE(chart.leftAxis().maximum(), without);
        chart.setOverlayVisible(overlay, true);
        QCOMPARE(chart.leftAxis().maximum(), with);
        chart.setOverlayVisible(overlay, false);
        QCOMPARE(chart.leftAxis().maximum(), without);
    }

    // QCOMPARE allows doubles a small relative difference, so a maximum such as 0.7 may carry
    // rounding error. Against 0.0 that allowance vanishes, and the minimum has to be exactly 0.
    void valueAxisFollowsThePointsInItsUnits()
    {
        QFETCH(ValueScale, scale);
        QFETCH(QList<double>, values);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QStringList, labels);
        PointsChart points(values, scale);
        QCOMPARE(points.chart.valueScale(), scale);
        QCOMPARE(points.chart.leftAxis().minimum(), minimum);
        QCOMPARE(points.chart.leftAxis().maximum(), maximum);
        QCOMPARE(leftLabels(points.chart), labels);
    }

    void labelsValuesInTheScalesUnits_data()
    {
        // The values are in the axis's units, not in those of the points: a share is a fraction,
        // so 0.125 reads 12.5%, and a decade is an exponent, so 9 reads 1,000,000,000.
        QTest::addColumn<ValueScale>("scale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        // Counts are rounded to three decimals and grouped by thousands, so 1234.5678 reads
        // 1,234.568.
        QTest::newRow("a count") << ValueScale::Counts << 1234.5678 << "1,234.568";
        QTest::newRow("an eighth") << ValueScale::Shares << 0.125 << "12.5%";
        QTest::newRow("the finest share step") << ValueScale::Shares << 0.00001 << "0.001%";
        QTest::newRow("a share beyond the whole") << ValueScale::Shares << 12.345 << "1,234.5%";
        QTest::newRow("decade 0") << ValueScale::Logarithmic << 0.0 << "1";
        QTest::newRow("decade 9") << ValueScale::Logarithmic << 9.0 << "1,000,000,000";
        QTest::newRow("decade -3") << ValueScale::Logarithmic << -3.0 << "0.001";
        QTest::newRow("decade -4, below the thousandths") << ValueScale::Logarithmic << -4.0 << "1E-4";
        QTest::newRow("decade 21, beyond any count") << ValueScale::Logarithmic << 21.0 << "1E+21";
    }

    void labelsValuesInTheScalesUnits()
    {
        QFETCH(ValueScale, scale);
        QFETCH(double, value);
        QFETCH(QString, label);
        // One point of Y = 1 gives the series a total and a lowest positive Y of 1, so the units
        // are built from a series that is neither empty nor without a positive value.
        HistogramChart chart;
        chart.series().addPoint(0, 1, QString(), red);
        QCOMPARE(ValueUnits(scale, chart.series()).label(value), label);
    }

    // In counts a bar of 1 beside one of a billion has no height; in decades it has a decade's.
    void decadesShowTheSmallestBarsBesideTheLargest_data()
    {
        QTest::addColumn<ValueScale>("scale");
        QTest::addColumn<int>("leastRedRows");
        QTest::addColumn<int>("mostRedRows");
        QTest::newRow("counts") << ValueScale::Counts << 0 << 0;
        // The axis runs from -1 to 9, so the bar of 1, at decade 0, takes one of ten decades. The
        // whole chart is 250 rows high, so a tenth of its plot is fewer than 25 rows; the limits
        // leave room for the margins and for rounding.
        QTest::newRow("decades") << ValueScale::Logarithmic << 10 << 30;
    }

    void decadesShowTheSmallestBarsBesideTheLargest()
    {
        QFETCH(ValueScale, scale);
        QFETCH(int, leastRedRows);
        QFETCH(int, mostRedRows);
        PointsChart points({0, 1, 1e9}, scale);
        HistogramChart& chart = points.chart;
        const QImage image = rendered(chart);
        const int rowsOfOne = redRowsInColumn(chart, image, columnOf(chart, 1));
        QVERIFY2(rowsOfOne >= leastRedRows && rowsOfOne <= mostRedRows, qPrintable(QString::number(rowsOfOne)));
        // A Y of 0 has no bar in either scale. In decades this shows that the point is left out
        // rather than drawn from the axis's lower end.
        QCOMPARE(redRowsInColumn(chart, image, columnOf(chart, 0)), 0);
        // The bar of a billion has to fill over half of the plot, which shows that the small
        // heights above come from the scale and not from a chart that failed to paint.
        QVERIFY(redRowsInColumn(chart, image, columnOf(chart, 2)) > chart.plotRect().height() / 2);
    }

    void sharesOfATotalOf0ShowNoBar_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("zeros") << QList<double>{0, 0, 0};
        QTest::newRow("both signs") << QList<double>{-5, 5};
    }

    void sharesOfATotalOf0ShowNoBar()
    {
        QFETCH(QList<double>, values);
        PointsChart points(values, ValueScale::Shares);
        QVERIFY(!showsRed(points.chart, rendered(points.chart)));
        // The same points are drawn again in counts. The bars of -5 and 5 then appear while the
        // zeros still have none, so it was the total of 0 that kept the first picture empty.
        points.chart.setValueScale(ValueScale::Counts);
        QCOMPARE(showsRed(points.chart, rendered(points.chart)), values.contains(5));
    }

    // An expected value, and a curve's value, equal to a bar's Y stand on the bar's top row.
    void lineAndCurveAreMappedAsTheBars_data()
    {
        QTest::addColumn<ValueScale>("scale");
        QTest::newRow("counts") << ValueScale::Counts;
        QTest::newRow("shares") << ValueScale::Shares;
        QTest::newRow("decades") << ValueScale::Logarithmic;
    }

    void lineAndCurveAreMappedAsTheBars()
    {
        QFETCH(ValueScale, scale);
        // The curve's function refers to this vector, so it is declared before the chart and
        // outlives it.
        const std::vector<double> values{20, 50, 85};
        PointsChart points({20, 50, 85}, scale);
        HistogramChart& chart = points.chart;
        // The bars are rendered before any overlay is shown, so nothing painted over them can hide
        // their top row. The line and the curve then get an image each and cannot be taken for one
        // another.
        const QImage bars = rendered(chart);
        chart.setExpectedValues(values);
        // A step function that holds each bar's Y across the bar's width. At the right edge x =
        // 2.5 rounds to 3 and at the left -0.5 rounds to -1; the clamp brings both back to a valid
        // index.
        chart.setCurve([&values](double x) { return values[std::size_t(std::clamp(std::lround(x), 0L, 2L))]; });
        chart.setOverlayVisible(Overlay::Theory, true);
        const QImage line = rendered(chart);
        chart.setOverlayVisible(Overlay::Theory, false);
        chart.setOverlayVisible(Overlay::Normal, true);
        const QImage curve = rendered(chart);
        const int markerRows = 5; // a marker's top above the line's middle
        for (const double x : {0.0, 1.0, 2.0}) {
            const int column = columnOf(chart, x);
            const int barTop = topRowWhere(chart, bars, column, isRed);
            // A bar reaching the plot's first row could be cut off there, and its top would no
            // longer tell where its value is mapped.
            QVERIFY(barTop > chart.plotRect().top());
            const int lineTop = topRowWhere(chart, line, column, isDark);
            QVERIFY2(lineTop >= barTop - markerRows && lineTop <= barTop + 1,
                     qPrintable(QStringLiteral("x %1: line at %2, bar at %3").arg(x).arg(lineTop).arg(barTop)));
            // The window covers six columns to each side and two rows above and below the bar's
            // top. The curve is level around whole X, so the wider search finds only pixels at the
            // same height.
            QVERIFY2(anyPixelWhere(curve, QRect(column - 6, barTop - 2, 13, 5), isCurveBlue),
                     qPrintable(QStringLiteral("x %1: no curve near the bar's top row %2").arg(x).arg(barTop)));
        }
    }

    // Decades have no place for 0 or less: the line sits on the bottom edge there, the curve breaks.
    void decadesPutValuesOf0AtTheBottomAndBreakTheCurve()
    {
        PointsChart points({10, 100, 1000}, ValueScale::Logarithmic);
        HistogramChart& chart = points.chart;
        chart.setExpectedValues({0, 100, -5});
        // The function gives 100 around the first point, 0 around the second and negative values
        // around the third, so both kinds of value without a logarithm occur.
        chart.setCurve([](double x) { return x < 0.5 ? 100 : (x < 1.5 ? 0.0 : -x); });
        chart.setOverlayVisible(Overlay::Theory, true);
        chart.setOverlayVisible(Overlay::Normal, true);
        const QImage image = rendered(chart);
        const QRect plot = chart.plotRect();
        for (const double x : {0.0, 2.0}) {
            // Three columns by three rows ending on the plot's last row, so the line counts only
            // where it touches the bottom edge. The expected values there are 0 and -5.
            const int column = columnOf(chart, x);
            QVERIFY(anyPixelWhere(image, QRect(column - 1, plot.bottom() - 2, 3, 3), isDark));
        }
        // The curve at 100 ends where its values fall to 0, dropping nowhere.
        const int rowOf100 = rowOfAxisValue(chart, 2);
        QVERIFY(anyPixelWhere(image, QRect(columnOf(chart, 0), rowOf100 - 1, 1, 3), isCurveBlue));
        // The area is the plot from three rows below the row of 100 down to the bottom. A stroke
        // falling from 100 towards 0 would cross it.
        QVERIFY(!anyPixelWhere(image, plot.adjusted(0, rowOf100 + 3 - plot.top(), 0, 0), isCurveBlue));
    }

    void zoomScrollAndRestoreWorkInDecades()
    {
        PointsChart points({1, 1e9}, ValueScale::Logarithmic);
        HistogramChart& chart = points.chart;
        const int column = chart.plotRect().center().x();
        // The axis spans ten decades, from -1 to 9, and the first row and the last lie bottom -
        // top rows apart. One row is the precision to which a mouse position can pick a value.
        const double decadesPerRow = 10.0 / (chart.plotRect().bottom() - chart.plotRect().top());

        // A left drag to the lower right zooms to the rectangle it spans: its upper edge, at
        // decade 6, becomes the maximum and its lower edge, at decade 2, the minimum.
        drag(chart, Qt::LeftButton, QPoint(column - 30, rowOfAxisValue(chart, 6)),
             QPoint(column + 30, rowOfAxisValue(chart, 2)));
        QVERIFY(std::abs(chart.leftAxis().minimum() - 2) <= decadesPerRow);
        QVERIFY(std::abs(chart.leftAxis().maximum() - 6) <= decadesPerRow);
        QVERIFY(leftLabels(chart).contains("10,000"));

        // Dragged down, the content follows: the axis shows higher decades.
        const double zoomedMinimum = chart.leftAxis().minimum();
        // The span is taken before the axis moves, since the distance expected below depends on
        // the zoomed range.
        const double zoomedSpan = chart.leftAxis().maximum() - zoomedMinimum;
        const int rows = 20;
        drag(chart, Qt::RightButton, QPoint(column, 100), QPoint(column, 100 + rows));
        const double shift = rows * zoomedSpan / (chart.plotRect().bottom() - chart.plotRect().top());
        // A scroll moves by whole rows and adds no rounding of its own, so the tolerance can be
        // far smaller than for the zoom. Both ends have to move alike, which keeps the span.
        QVERIFY(std::abs(chart.leftAxis().minimum() - (zoomedMinimum + shift)) < 1e-9);
        QVERIFY(std::abs(chart.leftAxis().maximum() - (zoomedMinimum + zoomedSpan + shift)) < 1e-9);

        // A zoom a few rows high stops at a decade, the finest step of the labels.
        const int row = chart.plotRect().center().y();
        // Five rows of a span of about four decades would be a small part of one decade, so the
        // range has to be widened to reach 1.
        drag(chart, Qt::LeftButton, QPoint(column - 30, row - 2), QPoint(column + 30, row + 3));
        QVERIFY(std::abs(chart.leftAxis().maximum() - chart.leftAxis().minimum() - 1) < 1e-9);
        // A range one decade long contains at least one whole decade, so there is always a label
        // to show.
        QVERIFY(!leftLabels(chart).isEmpty());

        // A left drag to the upper left zooms nothing; it brings back the range that follows the
        // points, -1 to 9.
        drag(chart, Qt::LeftButton, QPoint(column, row), QPoint(column - 50, row - 20));
        QCOMPARE(chart.leftAxis().minimum(), -1.0);
        QCOMPARE(chart.leftAxis().maximum(), 9.0);
    }

    // A change of scale makes the value axis follow the points and leaves the bottom axis as the user left it;
    // back in counts the chart is drawn as if no other scale had been shown.
    void changingTheScaleFollowsThePointsAgain()
    {
        const QList<double> values{628, 624, 535, 411, 412, 308, 287, 284, 291, 224, 170, 132, 210,
                                   215, 294, 215, 190, 116, 46,  37,  43,  42,  50,  144, 252};
        // This chart is never dragged or rescaled and serves as the picture the other one has to
        // match in the end.
        PointsChart untouched(values, ValueScale::Counts);
        PointsChart points(values, ValueScale::Counts);
        HistogramChart& chart = points.chart;
        const QPoint centre = chart.plotRect().center();
        drag(chart, Qt::LeftButton, centre - QPoint(60, 40), centre + QPoint(60, 40));
        const double bottomMinimum = chart.bottomAxis().minimum();
        const double bottomMaximum = chart.bottomAxis().maximum();
        // The bottom axis began at -0.5, so a minimum above 0 proves that the drag did zoom.
        // Without this, the later check that the range is kept would say little.
        QVERIFY(bottomMinimum > 0);

        chart.setValueScale(ValueScale::Logarithmic);
        // The lowest value is 37, between 10 and 100, and the highest 628, between 100 and 1,000,
        // so the axis takes decades 1 to 3.
        QCOMPARE(chart.leftAxis().minimum(), 1.0);
        QCOMPARE(chart.leftAxis().maximum(), 3.0);
        chart.setValueScale(ValueScale::Shares);
        QCOMPARE(chart.leftAxis().maximum(), 0.12); // the highest share is 628 / 6,160
        chart.setValueScale(ValueScale::Counts);
        QCOMPARE(chart.leftAxis().minimum(), 0.0);
        QCOMPARE(chart.leftAxis().maximum(), 700.0);
        QCOMPARE(chart.bottomAxis().minimum(), bottomMinimum);
        QCOMPARE(chart.bottomAxis().maximum(), bottomMaximum);

        // Only the bottom axis is reset by hand. The value axis has already returned to 0 to 700,
        // so equal images show that no trace of the zoom or of the other scales is left.
        chart.bottomAxis().setRange(untouched.chart.bottomAxis().minimum(), untouched.chart.bottomAxis().maximum());
        QCOMPARE(rendered(chart), rendered(untouched.chart));
    }

    void refusesAnUnknownScaleAndChangesNothing()
    {
        PointsChart points({1, 1e9}, ValueScale::Logarithmic);
        // Filled only by the handler: if nothing is thrown, or another text is, the comparison
        // below fails.
        QString message;
        try {
            points.chart.setValueScale(ValueScale(7));
        } catch (const std::invalid_argument& error) {
            message = QString::fromUtf8(error.what());
        }
        QCOMPARE(message, QStringLiteral("Unknown value scale"));
        // The refusal has to come before anything is stored, so the former scale and its range are
        // still in force.
        QCOMPARE(points.chart.valueScale(), ValueScale::Logarithmic);
        QCOMPARE(points.chart.leftAxis().maximum(), 9.0);
    }

    // The series keeps the sum of Y and the lowest Y above 0 as points come, for shares and decades.
    void seriesKeepsItsTotalAndLowestPositiveY()
    {
        HistogramChart chart;
        platform::HistogramSeries& series = chart.series();
        QCOMPARE(series.totalY(), 0.0);
        QCOMPARE(series.lowestPositiveY(), 0.0);
        // Counts beyond 32 bits, in more than one piece of a million.
        std::vector<std::uint64_t> counts((std::size_t{1} << 20) + 2, 0);
        // The counts sum to 2^40 + 3 + 7. The 7 stands in the very last element, so a piece left
        // out at the end would change both the total and the lowest value.
        counts[5] = (std::uint64_t{1} << 40) + 3;
        counts.back() = 7;
        series.appendCounts(counts, red);
        QCOMPARE(series.totalY(), std::ldexp(1.0, 40) + 10);
        QCOMPARE(series.lowestPositiveY(), 7.0);
        series.addPoint(double(series.count()), 0.5, QString(), red);
        // A negative Y lowers the total, 10 + 0.5 - 2 = 8.5 above 2^40, but is no candidate for
        // the lowest positive Y, which stays 0.5.
        series.addPoint(0, -2, QString(), red);
        QCOMPARE(series.totalY(), std::ldexp(1.0, 40) + 8.5);
        QCOMPARE(series.lowestPositiveY(), 0.5);
        series.clear();
        QCOMPARE(series.totalY(), 0.0);
        QCOMPARE(series.lowestPositiveY(), 0.0);
        // A sum beyond 64 bits.
        const std::vector<std::uint64_t> huge{std::uint64_t{1} << 63, std::uint64_t{1} << 63};
        // Two counts of 2^63 make 2^64, which would wrap to 0 in an unsigned 64-bit sum; a double
        // holds it exactly.
        series.appendCounts(huge, red);
        QCOMPARE(series.totalY(), std::ldexp(1.0, 64));
    }
};

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it has to
// be included here, after the class.
QTEST_MAIN(ValueScaleTest)
#include "ValueScaleTest.moc"
