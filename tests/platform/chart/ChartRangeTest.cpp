/*
 * Sends mouse and key events to a HistogramChart and checks the range of bars they choose: its
 * bounds, its change signal, its description lines and how it is drawn. ShownChart puts a chart on
 * screen and turns point values into pixel positions, and perform turns a written gesture into
 * events at those positions. The tests then read chosenRange or compare pictures taken by
 * rendered. Each test builds its own chart and waits for exposed() before the first gesture or
 * picture.
 */
#include "chart/HistogramChart.h"

#include "MouseDrag.h"
#include "RedPixels.h"

#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

using platform::HistogramChart;
using Overlay = HistogramChart::Overlay;
using PointRange = HistogramChart::PointRange;

namespace {

// Bars on a shown chart, which takes the focus as a click would give it.
struct ShownChart {
    HistogramChart chart;

    explicit ShownChart(const std::vector<std::uint64_t>& counts = {10, 40, 90, 40, 10})
    {
        chart.resize(481, 330); // room for a box of five lines in a quarter of the plot
        // Five counts give points 0 to 4 and an axis that ends at 5, so some of the plot lies to
        // the right of the last point.
        chart.setBottomAxisMaximum(double(counts.size()));
        chart.series().appendCounts(counts, Qt::red);
        chart.show();
    }

    // Whether it came on screen, with the focus.
    [[nodiscard]] bool exposed()
    {
        // False when the window does not appear in time; the focus is then not set, and the
        // calling test stops at its QVERIFY.
        if (!QTest::qWaitForWindowExposed(&chart))
            return false;
        chart.setFocus();
        return true;
    }

    // The column of value x in the plot.
    int columnOf(double x)
    {
        const QRect plot = chart.plotRect();
        // A linear map from the axis to the columns. With an axis of 0 to 5 and a plot from column
        // 40 to 440, value 2 has the share 0.4 and lands on column 200. Values past the axis give
        // columns outside the plot, which "shift-drag 2 7" relies on. The axis is read at each
        // call, so the result follows a zoom; its ends must differ.
        const double share =
            (x - chart.bottomAxis().minimum()) / (chart.bottomAxis().maximum() - chart.bottomAxis().minimum());
        return plot.left() + int(std::lround(share * (plot.right() - plot.left())));
    }

    // Inside point x's bar, just above its foot.
    QPoint onBar(double x) { return {columnOf(x), chart.plotRect().bottom() - 3}; }
    // In point x's column, at the plot's top, above its bar.
    QPoint aboveBar(double x) { return {columnOf(x), chart.plotRect().top() + 3}; }
};

Qt::Key keyNamed(const QString& name)
{
    const std::pair<const char*, Qt::Key> keys[] = {{"Left", Qt::Key_Left},
                                                    {"Right", Qt::Key_Right},
                                                    {"Home", Qt::Key_Home},
                                                    {"End", Qt::Key_End},
                                                    {"Esc", Qt::Key_Escape}};
    for (const auto& [keyName, key] : keys)
        if (name == keyName)
            return key;
    // qFatal ends the program, so a misspelt key in a row cannot pass for a gesture without
    // effect, and no return is needed after it.
    qFatal("unknown key %s", qPrintable(name));
}

// One gesture, as "what where": "shift-click 2" (on bar 2), "shift-drag 1 3"
// (from bar 1 to bar 3), "drag 1 3", "click 2", "click-above 0", "click-outside",
// "key Home", "shift-key Right".
void perform(ShownChart& shown, const QString& gesture)
{
    const QStringList words = gesture.split(u' ');
    const QString& what = words[0];
    // A missing or non-numeric word gives 0, so "click-outside" and "key Home" may pass through
    // here; they do not use the numbers. The key gestures read words[1] directly and must have a
    // second word.
    const double at = words.value(1).toDouble();
    const double to = words.value(2).toDouble();
    HistogramChart& chart = shown.chart;
    if (what == "shift-click")
        sendClick(chart, shown.onBar(at), Qt::ShiftModifier);
    else if (what == "shift-drag")
        drag(chart, Qt::LeftButton, shown.onBar(at), shown.onBar(to), Qt::ShiftModifier);
    else if (what == "drag")
        drag(chart, Qt::LeftButton, shown.aboveBar(at), shown.onBar(to));
    else if (what == "click")
        sendClick(chart, shown.onBar(at));
    else if (what == "click-above")
        sendClick(chart, shown.aboveBar(at));
    else if (what == "click-outside")
        sendClick(chart, chart.plotRect().topRight() + QPoint(10, 10));
    else if (what == "key")
        QTest::keyClick(&chart, keyNamed(words[1]));
    else if (what == "shift-key")
        QTest::keyClick(&chart, keyNamed(words[1]), Qt::ShiftModifier);
    else
        qFatal("unknown gesture %s", qPrintable(gesture));
}

std::optional<PointRange> rangeOf(const QList<int>& bounds)
{
    if (bounds.isEmpty())
        return std::nullopt;
    // The list is either empty or holds the first and the last point, both included: {2, 2} is bar
    // 2 alone.
    return PointRange(std::size_t(bounds[0]), std::size_t(bounds[1]));
}

// The rectangle around every pixel where two pictures differ.
QRect differences(const QImage& one, const QImage& other)
{
    // Starts empty and grows to take in each differing pixel: differences at (10, 5) and (14, 8)
    // give a rectangle 5 wide and 4 high. Equal pictures leave it empty. The second picture must
    // be at least as large as the first, whose size sets the loops.
    QRect around;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (one.pixel(x, y) != other.pixel(x, y))
                around |= QRect(x, y, 1, 1);
    return around;
}

// The quarters of the plot: top right, top left, bottom right, bottom left.
QList<QRect> plotQuarters(HistogramChart& chart)
{
    const QRect plot = chart.plotRect();
    // The centre's row and column go to the top and left quarters and the others start one pixel
    // further, so the four cover the plot without overlapping. For columns 0 to 99 the centre is
    // 49: left is 0 to 49, right is 50 to 99. The order of the list is what the "corner" column of
    // the last test counts in.
    const QPoint centre = plot.center();
    return {QRect(QPoint(centre.x() + 1, plot.top()), QPoint(plot.right(), centre.y())), QRect(plot.topLeft(), centre),
            QRect(centre + QPoint(1, 1), plot.bottomRight()),
            QRect(QPoint(plot.left(), centre.y() + 1), QPoint(centre.x(), plot.bottom()))};
}

QImage rendered(HistogramChart& chart)
{
    // grab paints the widget anew, so a change made just before is in the picture without waiting
    // for a paint event.
    return chart.grab().toImage();
}

const QStringList statisticsLines{QStringLiteral("投擲次數 1,000"), QStringLiteral("平均數 8.0 ± 0.1"),
                                  QStringLiteral("標準差 2.0 ± 0.1")};

QStringList describeRange(std::size_t first, std::size_t last)
{
    // Only the first line depends on the bounds, which is enough for a comparison with
    // describeRange(1, 3) to show that the right range was asked for.
    return {QStringLiteral("正面數 %1–%2").arg(first).arg(last), QStringLiteral("次數 123（12.3%）"),
            QStringLiteral("理論機率 0.123"), QStringLiteral("期望次數 123"), QStringLiteral("常態近似 0.125")};
}

} // namespace

class ChartRangeTest : public QObject {
    Q_OBJECT

private slots:
    // Gestures in turn on five bars at X = 0 ... 4; the range they leave
    // (none for an empty list), and whether the view zoomed.
    void gesturesChooseARange_data()
    {
        QTest::addColumn<QStringList>("gestures");
        QTest::addColumn<QList<int>>("range");
        QTest::addColumn<bool>("zooms");
        const QList<int> none;
        QTest::newRow("one Shift+click: its bar") << QStringList{"shift-click 2"} << QList<int>{2, 2} << false;
        QTest::newRow("two Shift+clicks") << QStringList{"shift-click 1", "shift-click 3"} << QList<int>{1, 3} << false;
        QTest::newRow("two Shift+clicks, right to left")
            << QStringList{"shift-click 3", "shift-click 1"} << QList<int>{1, 3} << false;
        // The first click stays as the anchor and the latest one sets the other end: 3, then 1 to
        // 3, then 3 to 4.
        QTest::newRow("a third Shift+click moves the far end")
            << QStringList{"shift-click 3", "shift-click 1", "shift-click 4"} << QList<int>{3, 4} << false;
        QTest::newRow("Shift+drag") << QStringList{"shift-drag 1 3"} << QList<int>{1, 3} << false;
        QTest::newRow("Shift+drag right to left") << QStringList{"shift-drag 4 2"} << QList<int>{2, 4} << false;
        // Value 7 lies past the axis, which ends at 5, and the range stops at the last bar, 4.
        QTest::newRow("Shift+drag past the last bar") << QStringList{"shift-drag 2 7"} << QList<int>{2, 4} << false;
        // Were the earlier click still the anchor, the result would be 0 to 4. The 0.2 keeps the
        // click a little inside the plot, as 0 falls on its very first column.
        QTest::newRow("a Shift+drag starts from its own bar")
            << QStringList{"shift-click 0.2", "shift-drag 3 4"} << QList<int>{3, 4} << false;
        QTest::newRow("Shift+Right from the cursor")
            << QStringList{"key Home", "shift-key Right", "shift-key Right"} << QList<int>{0, 2} << false;
        // The cursor starts on 4 and the range goes 3 to 4, 2 to 4, and back to 3 to 4: the anchor
        // stays while the other end moves.
        QTest::newRow("Shift+Left, then back")
            << QStringList{"key End", "shift-key Left", "shift-key Left", "shift-key Right"} << QList<int>{3, 4}
            << false;
        // The anchor is 2. The range grows to 2 to 3, shrinks to bar 2 alone, then turns over to 1
        // to 2.
        QTest::newRow("Shift+Left past the anchor")
            << QStringList{"key Home", "key Right", "key Right", "shift-key Right", "shift-key Left", "shift-key Left"}
            << QList<int>{1, 2} << false;
        // From the anchor 1 the range is first 1 to 4, then 0 to 1; the second key replaces the
        // far end and does not widen the range to 0 to 4.
        QTest::newRow("Shift+End, then Shift+Home")
            << QStringList{"key Home", "key Right", "shift-key End", "shift-key Home"} << QList<int>{0, 1} << false;
        // The bar clicked last is the end that the key moves, here from 2 to 3.
        QTest::newRow("Shift+Right goes on from a clicked range")
            << QStringList{"shift-click 1", "shift-click 2", "shift-key Right"} << QList<int>{1, 3} << false;
        QTest::newRow("Shift+Left without a cursor only places it") << QStringList{"shift-key Left"} << none << false;
        QTest::newRow("a plain drag zooms") << QStringList{"drag 1 3"} << none << true;
        QTest::newRow("a plain drag keeps the range")
            << QStringList{"shift-click 1", "shift-click 3", "drag 1 3"} << QList<int>{1, 3} << true;
        QTest::newRow("plain clicks and arrows keep it")
            << QStringList{"shift-click 1", "shift-click 3", "click 2", "key Left", "key Right"} << QList<int>{1, 3}
            << false;
        QTest::newRow("a click above the bars clears it")
            << QStringList{"shift-click 1", "shift-click 3", "click-above 0.2"} << none << false;
        QTest::newRow("a click outside the plot clears it")
            << QStringList{"shift-click 1", "shift-click 3", "click-outside"} << none << false;
        QTest::newRow("Esc clears it") << QStringList{"shift-drag 1 3", "key Esc"} << none << false;
    }

    void gesturesChooseARange()
    {
        QFETCH(QStringList, gestures);
        QFETCH(QList<int>, range);
        QFETCH(bool, zooms);
        ShownChart shown;
        QVERIFY(shown.exposed());
        HistogramChart& chart = shown.chart;
        const std::pair view(chart.bottomAxis().minimum(), chart.bottomAxis().maximum());
        // The range at each signal: every one tells of a change, and a gesture that changes nothing gives none.
        QList<std::optional<PointRange>> signalled{std::nullopt};
        connect(&chart, &HistogramChart::chosenRangeChanged, this, [&] { signalled.append(chart.chosenRange()); });
        for (const QString& gesture : gestures) {
            const std::optional<PointRange> before = chart.chosenRange();
            const qsizetype signalsBefore = signalled.size();
            perform(shown, gesture);
            // Compared with > and not for exactly one more, since a single drag may pass through
            // several ranges and signal each.
            QVERIFY2((signalled.size() > signalsBefore) == (chart.chosenRange() != before), qPrintable(gesture));
            // The chart must hold its new range by the time it signals, as the slot reads it from
            // there.
            QCOMPARE(signalled.last(), chart.chosenRange());
        }
        for (qsizetype change = 1; change < signalled.size(); ++change)
            QVERIFY(signalled[change] != signalled[change - 1]);
        QCOMPARE(chart.chosenRange(), rangeOf(range));
        // Exact comparison of doubles is right here: a view that was not zoomed keeps the very
        // same values.
        QCOMPARE(std::pair(chart.bottomAxis().minimum(), chart.bottomAxis().maximum()) != view, zooms);
    }

    // Esc clears a range; without one it is left to the window, where it stops a run.
    void escIsTheWindowsWithoutARange()
    {
        ShownChart shown;
        QVERIFY(shown.exposed());
        HistogramChart& chart = shown.chart;
        // Sent by hand and not through perform, so that the event can be asked afterwards. A key
        // event starts out accepted; it reads as not accepted only once it has been ignored.
        QKeyEvent first(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &first);
        QVERIFY(!first.isAccepted());
        perform(shown, "shift-click 2");
        // A new event, because the first one already carries its answer.
        QKeyEvent second(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &second);
        QVERIFY(second.isAccepted());
        QCOMPARE(chart.chosenRange(), std::nullopt);
    }

    void newPointsClearTheRange()
    {
        ShownChart shown;
        QVERIFY(shown.exposed());
        HistogramChart& chart = shown.chart;
        chart.setRangeDescription(describeRange);
        perform(shown, "shift-drag 1 3");
        QCOMPARE(chart.rangeDescription(), describeRange(1, 3));
        // Created after the drag, so it counts only what clearing and refilling the series cause.
        QSignalSpy changes(&chart, &HistogramChart::chosenRangeChanged);
        chart.series().clear();
        QCOMPARE(chart.chosenRange(), std::nullopt);
        QCOMPARE(chart.rangeDescription(), QStringList());
        QCOMPARE(changes.count(), 1);
        chart.series().appendCounts(std::vector<std::uint64_t>{5, 6, 7}, Qt::red);
        // New points do not bring the range back, and without a range to lose there is no second
        // signal.
        QCOMPARE(changes.count(), 1);
    }

    // The lines are asked for once a change, of the range chosen, and again for a new description.
    void rangeLinesComeFromTheDescription()
    {
        ShownChart shown;
        QVERIFY(shown.exposed());
        HistogramChart& chart = shown.chart;
        QList<PointRange> asked;
        chart.setRangeDescription([&asked](std::size_t first, std::size_t last) {
            asked.append({first, last});
            return describeRange(first, last);
        });
        // With no range chosen there is nothing to describe, so setting the function must not call
        // it.
        QVERIFY(asked.isEmpty());
        perform(shown, "shift-click 3");
        perform(shown, "shift-click 1");
        // The same bar again leaves the range at 1 to 3, so the description is not asked a third
        // time.
        perform(shown, "shift-click 1");
        QCOMPARE(asked, (QList<PointRange>{{3, 3}, {1, 3}}));
        QCOMPARE(chart.rangeDescription(), describeRange(1, 3));
        // The range is still 1 to 3, so the new lines must appear without a further gesture.
        chart.setRangeDescription([](std::size_t, std::size_t) { return QStringList{"other"}; });
        QCOMPARE(chart.rangeDescription(), QStringList{"other"});
        // An empty function takes the lines away although the range remains.
        chart.setRangeDescription({});
        QCOMPARE(chart.rangeDescription(), QStringList());
    }

    // The range's bars and the plot above them are tinted; the rest stays as
    // it was, and the cursor's mark leaves its bar's inside red.
    void theRangeIsShaded()
    {
        ShownChart shown;
        QVERIFY(shown.exposed());
        HistogramChart& chart = shown.chart;
        const QImage plain = rendered(chart);
        perform(shown, "shift-click 1");
        perform(shown, "shift-click 2");
        perform(shown, "key End"); // the cursor on bar 4
        const QImage shaded = rendered(chart);
        for (const double bar : {1.0, 2.0}) {
            // No gesture here zooms, so a position means the same place in both pictures.
            const QPoint inside = shown.onBar(bar);
            QVERIFY(isRed(plain.pixel(inside)));
            QVERIFY2(!isRed(shaded.pixel(inside)), qPrintable(QStringLiteral("bar %1").arg(bar)));
            QVERIFY(shaded.pixel(shown.aboveBar(bar)) != plain.pixel(shown.aboveBar(bar)));
        }
        // Bars outside the range, including 4 with the cursor on it, must match the first picture
        // both at the foot and above.
        for (const double bar : {0.2, 3.0, 4.0}) {
            QCOMPARE(shaded.pixel(shown.onBar(bar)), plain.pixel(shown.onBar(bar)));
            QCOMPARE(shaded.pixel(shown.aboveBar(bar)), plain.pixel(shown.aboveBar(bar)));
        }
        // Shaded bars look alike, and unlike the rest.
        QCOMPARE(shaded.pixel(shown.onBar(1)), shaded.pixel(shown.onBar(2)));
        perform(shown, "key Esc");
        QCOMPARE(rendered(chart).pixel(shown.onBar(1)), plain.pixel(shown.onBar(1)));
    }

    // The range's box takes a corner where it hides least, never over the
    // statistics box, which keeps its place.
    void rangeBoxHidesLeastAndLeavesTheStatisticsBox_data()
    {
        QTest::addColumn<std::vector<std::uint64_t>>("counts");
        QTest::addColumn<bool>("statistics");
        QTest::addColumn<int>("corner"); // of plotQuarters()
        std::vector<std::uint64_t> bell;
        // A bell over 0 to 24 that peaks at 1000 for x = 12, is down to 135 at x = 8 and rounds
        // down to 0 at the ends, which leaves both upper corners free.
        for (int x = 0; x <= 24; ++x)
            bell.push_back(std::uint64_t(1000 * std::exp(-(x - 12) * (x - 12) / 8.0)));
        std::vector<std::uint64_t> tallThenLow(12, 1000);
        // resize keeps the twelve counts of 1000 and fills only the new places with 100: the left
        // half is tall and the right half low.
        tallThenLow.resize(24, 100);
        QTest::newRow("alone: the first free corner") << bell << false << 0;
        QTest::newRow("beside the statistics box") << bell << true << 1;
        // The top right is the statistics box's; of the rest, the bottom right hides only low bars.
        QTest::newRow("no other corner free") << tallThenLow << true << 2;
    }

    void rangeBoxHidesLeastAndLeavesTheStatisticsBox()
    {
        QFETCH(std::vector<std::uint64_t>, counts);
        QFETCH(bool, statistics);
        QFETCH(int, corner);
        ShownChart shown(counts);
        QVERIFY(shown.exposed());
        HistogramChart& chart = shown.chart;
        chart.setTextBox(statisticsLines);
        // The range is chosen before the first picture, so its shading is in all three and drops
        // out of the differences.
        perform(shown, "shift-drag 10 14");
        const QImage shaded = rendered(chart);
        // One thing changes between one picture and the next, first the statistics box and then
        // the range's lines, so each difference below outlines a single box. Changing both at once
        // would merge them.
        chart.setOverlayVisible(Overlay::Statistics, statistics);
        const QImage withStatistics = rendered(chart);
        chart.setRangeDescription(describeRange);
        const QImage withBoth = rendered(chart);
        const QRect statisticsBox = differences(shaded, withStatistics);
        const QRect rangeBox = differences(withStatistics, withBoth);
        // With the overlay off the first two pictures are equal and the rectangle is empty; the
        // intersection test below then holds by itself.
        QCOMPARE(statisticsBox.isEmpty(), !statistics);
        QVERIFY(!rangeBox.isEmpty());
        QVERIFY(!rangeBox.intersects(statisticsBox));
        // The whole box must lie in the one quarter; a box that crosses the middle of the plot
        // fails.
        QVERIFY2(plotQuarters(chart)[corner].contains(rangeBox),
                 qPrintable(QStringLiteral("the box at (%1, %2)").arg(rangeBox.x()).arg(rangeBox.y())));
    }
};

// The macro's main builds the application object before the test class, as widgets cannot be made
// without one.
QTEST_MAIN(ChartRangeTest)
#include "ChartRangeTest.moc"
