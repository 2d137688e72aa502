/*
 * Sends a shown chart the events that pointer and keyboard would cause and checks what can be read
 * back from it: tooltip text, the keyboard cursor and its accessible description, the context
 * menu's items and the overlay signal. Every test builds its own ShownChart, whose constructor
 * waits until the window is exposed, so no state passes from one test to the next. Where the
 * drawing itself matters, the chart is rendered into an image and its pixels are counted.
 */
#include "chart/HistogramChart.h"

#include "MouseDrag.h"
#include "PopupMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <vector>

using platform::HistogramChart;
using Overlay = HistogramChart::Overlay;

namespace {

// Five bars, the middle one the highest, on a shown chart: tooltips and menus need a window.
struct ShownChart {
    HistogramChart chart;

    ShownChart()
    {
        chart.resize(400, 250);
        chart.setBottomAxisMaximum(5);
        // X is the index, so the points stand at 0 to 4 on an axis from 0 to 5. The expected texts
        // below rely on these numbers: 90 at point 2, 40 at point 3.
        const std::vector<std::uint64_t> counts{10, 40, 90, 40, 10};
        chart.series().appendCounts(counts, Qt::red);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.setFocus();
    }

    // The middle of point x's bar, half way up the plot.
    QPoint overPoint(double x)
    {
        const QRect plot = chart.plotRect();
        const double share =
            (x - chart.bottomAxis().minimum()) / (chart.bottomAxis().maximum() - chart.bottomAxis().minimum());
        // The row is three pixels above the plot's bottom edge, so that short bars are met too. On
        // the axis from 0 to 5, x = 2 gives a share of 0.4 of the plot's width.
        return {plot.left() + int(share * plot.width()), plot.bottom() - 3};
    }

    // What the tooltip asked for there shows, empty when it hides.
    QString toolTipAt(QPoint position)
    {
        QHelpEvent help(QEvent::ToolTip, position, chart.mapToGlobal(position));
        QCoreApplication::sendEvent(&chart, &help);
        // Hiding takes a moment; showing is at once.
        QTest::qWait(400);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

QImage rendered(HistogramChart& chart)
{
    // One image pixel for each unit of the widget's size, so widget coordinates serve as pixel
    // coordinates whatever the screen's scale.
    QImage image(chart.size(), QImage::Format_ARGB32);
    chart.render(&image);
    return image;
}

int pixelsOf(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

} // namespace

class ChartReadingTest : public QObject {
    Q_OBJECT

private slots:
    void toolTipDescribesThePointOfTheColumnUnderThePointer()
    {
        ShownChart shown;
        QCOMPARE(shown.toolTipAt(shown.overPoint(2)), QStringLiteral("X = 2\nY = 90"));
        shown.chart.setPointDescription([](std::size_t index) { return QStringLiteral("point %1").arg(index); });
        QCOMPARE(shown.toolTipAt(shown.overPoint(4)), QStringLiteral("point 4"));
        // Outside the plot, no tooltip.
        QCOMPARE(shown.toolTipAt(QPoint(1, 1)), QString());
    }

    void toolTipOfManyPointsInAColumnTellsOfTheDrawnOne()
    {
        ShownChart shown;
        std::vector<std::uint64_t> counts(100'000, 1);
        // On a chart 400 pixels wide, 100,000 points put at least 250 into a pixel column. The
        // single 7 among ones is the highest of its column, so the tip must name it and not a
        // neighbour that the pointer's X also covers.
        counts[54'321] = 7;
        shown.chart.series().clear();
        shown.chart.bottomAxis().setMaximum(double(counts.size()));
        shown.chart.series().appendCounts(counts, Qt::red);
        QCOMPARE(shown.toolTipAt(shown.overPoint(54'321)), QStringLiteral("X = 54,321\nY = 7"));
    }

    void arrowsHomeAndEndMoveACursorThatScreenReadersRead()
    {
        ShownChart shown;
        HistogramChart& chart = shown.chart;
        const QImage plain = rendered(chart);
        QCOMPARE(chart.cursorPoint(), std::nullopt);
        // Each step starts from where the one before left the cursor. The first Right, with no
        // cursor yet, lands on point 2, the highest; Left at point 0 and Right at point 4 stay
        // where they are.
        const struct {
            Qt::Key key;
            std::size_t point;
        } steps[] = {{Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2},  {Qt::Key_Home, 0},
                     {Qt::Key_Left, 0},  {Qt::Key_End, 4},   {Qt::Key_Right, 4}, {Qt::Key_Left, 3}};
        for (const auto& step : steps) {
            QTest::keyClick(&chart, step.key);
            QCOMPARE(chart.cursorPoint(), step.point);
            QCOMPARE(chart.accessibleDescription(), chart.pointDescription(step.point));
        }
        QCOMPARE(chart.accessibleDescription(), QStringLiteral("X = 3\nY = 40"));
        const QColor highlight = chart.palette().highlight().color();
        // No pixel has the highlight colour before the cursor exists, so those counted afterwards
        // belong to the cursor's mark.
        QCOMPARE(pixelsOf(plain, highlight), 0);
        QVERIFY(pixelsOf(rendered(chart), highlight) > 20);

        // New points: no cursor, nothing to read.
        chart.series().addPoint(5, 1, QString(), QColor());
        QCOMPARE(chart.cursorPoint(), std::nullopt);
        QCOMPARE(chart.accessibleDescription(), QString());
        QCOMPARE(pixelsOf(rendered(chart), highlight), 0);
    }

    void cursorScrollsItsPointIntoView()
    {
        ShownChart shown;
        HistogramChart& chart = shown.chart;
        // Point 4 lies outside 0 to 2. End must move the range without changing its span of 2, and
        // restoreView must return to 0 to 2, the range set here, not to the scrolled one.
        chart.bottomAxis().setRange(0, 2);
        QTest::keyClick(&chart, Qt::Key_End);
        QVERIFY(chart.bottomAxis().minimum() <= 4 && chart.bottomAxis().maximum() >= 4);
        QCOMPARE(chart.bottomAxis().maximum() - chart.bottomAxis().minimum(), 2.0);
        chart.restoreView();
        QCOMPARE(chart.bottomAxis().minimum(), 0.0);
        QCOMPARE(chart.bottomAxis().maximum(), 2.0);
    }

    void menuOpensOnRightClickMenuKeyOrShiftF10_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right click") << "right click" << true;
        QTest::newRow("right drag scrolls") << "right drag" << false;
        QTest::newRow("menu key") << "menu key" << true;
        QTest::newRow("Shift+F10") << "shift f10" << true;
        QTest::newRow("F10 alone") << "f10" << false;
        // The right button's release already opens the menu, so a context menu event whose reason
        // is the mouse must open none; otherwise one click could ask twice.
        QTest::newRow("mouse's menu request") << "mouse request" << false;
    }

    void menuOpensOnRightClickMenuKeyOrShiftF10()
    {
        QFETCH(QString, how);
        QFETCH(bool, opens);
        ShownChart shown;
        HistogramChart& chart = shown.chart;
        chart.addAction(new QAction(QStringLiteral("First"), &chart));
        chart.addAction(new QAction(QStringLiteral("Second"), &chart));
        const QPoint middle = chart.plotRect().center();
        const double minimum = chart.bottomAxis().minimum();
        const QStringList items = menuOpenedBy([&] {
            if (how == "right click") {
                sendMouse(chart, QEvent::MouseButtonPress, middle, Qt::RightButton, Qt::RightButton);
                // Released a pixel away from the press, which still counts as a click; the 40
                // pixels of the drag below scroll instead.
                sendMouse(chart, QEvent::MouseButtonRelease, middle + QPoint(1, 1), Qt::RightButton, Qt::NoButton);
            } else if (how == "right drag") {
                drag(chart, Qt::RightButton, middle, middle + QPoint(40, 0));
            } else if (how == "menu key" || how == "mouse request") {
                QContextMenuEvent request(how == "menu key" ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                                          middle, chart.mapToGlobal(middle));
                QCoreApplication::sendEvent(&chart, &request);
            } else {
                QTest::keyClick(&chart, Qt::Key_F10, how == "shift f10" ? Qt::ShiftModifier : Qt::NoModifier);
            }
        });
        QCOMPARE(items, opens ? QStringList({"First", "Second"}) : QStringList());
        // Only the drag may move the axis: a click that opens the menu must leave the range alone.
        QCOMPARE(chart.bottomAxis().minimum() != minimum, how == "right drag");
    }

    void noMenuWithoutActions()
    {
        ShownChart shown;
        QTest::keyClick(&shown.chart, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    void overlayChangesAreSignalled()
    {
        ShownChart shown;
        HistogramChart& chart = shown.chart;
        QSignalSpy changes(&chart, &HistogramChart::overlayVisibilityChanged);
        QTest::keyClick(&chart, Qt::Key_T);
        chart.setOverlayVisible(Overlay::Theory, true); // no change
        chart.setOverlayVisible(Overlay::Statistics, true);
        QTest::keyClick(&chart, Qt::Key_T);
        // Four changes are asked for but three signalled, since Theory was already on when it was
        // set to true.
        QCOMPARE(changes.count(), 3);
        const std::pair<Overlay, bool> expected[] = {
            {Overlay::Theory, true}, {Overlay::Statistics, true}, {Overlay::Theory, false}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(changes.at(i).at(0).value<Overlay>(), expected[i].first);
            QCOMPARE(changes.at(i).at(1).toBool(), expected[i].second);
        }
    }
};

QTEST_MAIN(ChartReadingTest)
#include "ChartReadingTest.moc"
