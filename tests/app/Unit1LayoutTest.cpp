/*
 * Builds the real main window and compares its geometry, texts, fonts, focus order and
 * accessibility data with fixed values, then drives it with keys and resizes. Qt Test calls init()
 * and cleanup() around each test function, and around each row of a data-driven one, so a window
 * changed by one test never reaches the next. Widgets are found by object name through control().
 * Tests that send keys activate the window first and wait for it, because shortcuts and keyboard
 * focus need an active window.
 */
#include "Unit1.h"

#include "FormDriver.h"

#include "chart/HistogramChart.h"
#include "platform/ProgressBar.h"
#include "platform/WindowFont.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using platform::HistogramChart;
using platform::ProgressBar;

class Unit1LayoutTest : public QObject {
    Q_OBJECT

private:
    // Looks the name up afresh in the current form on each call. The result must not be kept past
    // cleanup(), which destroys the form.
    template <class Widget = QWidget>
    Widget* control(const char* name) const
    {
        return FormDriver(*m_form).control<Widget>(name);
    }

    // Null outside the span from init() to cleanup(). The _data functions run outside it, so their
    // rows can hold control names but no widgets.
    std::unique_ptr<TForm1> m_form;

private slots:
    // Runs once, before the first form is built, so that the forms are created with this font
    // already in force.
    void initTestCase() { QApplication::setFont(platform::windowFont()); }

    void init()
    {
        m_form = std::make_unique<TForm1>();
        m_form->show();
        // Position and size are dependable only once the window system has shown the window. If
        // the wait fails, Qt Test skips the test function itself.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() { m_form.reset(); }

    void opensAtItsDesignedPlaceWithItsCaption()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("二項式分配"));
        // pos() is the corner of the window frame, while size() leaves the frame out and measures
        // the client area.
        QCOMPARE(m_form->pos(), QPoint(192, 107));
        QCOMPARE(m_form->size(), QSize(696, 480));
    }

    void placesEveryControl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        // The control's name also serves as the row's tag, so a failure report says which control
        // is off. A text given as value turns into a QVariant holding a QString, the type the text
        // properties return.
        const auto row = [](const char* name, QRect geometry, const char* property, const QVariant& value) {
            QTest::newRow(name) << name << geometry << property << value;
        };
        row("Label1", {104, 16, 57, 13}, "text", "硬幣個數");
        row("Label2", {304, 16, 57, 13}, "text", "正面機率");
        row("Edit3", {368, 8, 121, 21}, "text", "0.5");
        row("Button1", {16, 40, 75, 25}, "text", "2.丟銅板");
        row("Memo1", {16, 120, 137, 265}, "plainText", "");
        row("Button2", {16, 8, 75, 25}, "text", "1.起始");
        row("Edit1", {168, 8, 121, 21}, "text", "16");
        row("Button3", {16, 72, 75, 25}, "text", "3.次數顯示");
        row("Button4", {96, 40, 65, 25}, "text", "2.連續丟");
        row("Edit2", {168, 40, 121, 21}, "text", "1000");
        row("Button5", {96, 72, 65, 25}, "text", "4.繪圖");
        row("Chart1", {176, 128, 481, 250}, "title", "TChart");
        row("ProgressBar1", {304, 40, 249, 25}, "textVisible", false);
    }

    void placesEveryControl()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const QWidget* widget = control(qPrintable(name));
        QCOMPARE(widget->geometry(), geometry);
        // A property the widget does not have reads as an invalid QVariant, which differs from
        // each expected value, so a misspelt property name fails here.
        QCOMPARE(widget->property(qPrintable(property)), value);
    }

    void keepsEveryControlInPlaceWhenResized()
    {
        QList<QRect> before;
        // Direct children only: the parts inside a control, such as the memo's viewport and scroll
        // bars, are laid out by that control and may move.
        const auto controls = m_form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (const QWidget* widget : controls)
            before.append(widget->geometry());
        // Goes above the designed 696 x 480 and then below it, so a control that stretches with
        // the window or is squeezed by it would show.
        m_form->resize(900, 700);
        m_form->resize(400, 300);
        for (qsizetype i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), before[i]);
    }

    // Ctrl+= steps through 125%, 150%, 175%, 200%, 250% and 300%; Ctrl+0 goes back to the window as laid out.
    void zoomScalesEveryControlTheFontsAndTheWindow_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<qreal>("factor");
        // Two steps pass 125% and stop at 150%. The last row presses the key twice more than the
        // six steps that reach 300%, and the factor must stay at 3.
        QTest::newRow("150%") << 2 << 1.5;
        QTest::newRow("300%") << 6 << 3.0;
        QTest::newRow("no further than 300%") << 8 << 3.0;
    }

    void zoomScalesEveryControlTheFontsAndTheWindow()
    {
        QFETCH(int, steps);
        QFETCH(qreal, factor);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // Grabbed once the window is active, so that focus is drawn the same way as in the picture
        // compared at the end.
        const QImage laidOut = m_form->grab().toImage();
        const auto controls = m_form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QList<QRect> geometries;
        QList<qreal> pointSizes;
        // Everything expected below is derived from these values at 100%, not from the previous
        // step, so rounding errors that add up from step to step would be caught.
        for (const QWidget* widget : controls) {
            geometries.append(widget->geometry());
            pointSizes.append(widget->font().pointSizeF());
        }
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(m_form.get(), Qt::Key_Equal, Qt::ControlModifier);

        // Halves round away from zero. At 150% Label1, laid out at {104, 16, 57, 13}, becomes
        // {156, 24, 86, 20}: 57 * 1.5 = 85.5 gives 86 and 13 * 1.5 = 19.5 gives 20.
        const auto scaled = [factor](int length) { return int(std::lround(length * factor)); };
        QCOMPARE(m_form->size(), QSize(scaled(696), scaled(480)));
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const QRect& at = geometries[i];
            QCOMPARE(controls[i]->geometry(),
                     QRect(scaled(at.x()), scaled(at.y()), scaled(at.width()), scaled(at.height())));
            // The charts draw their text larger themselves, in the window's font.
            if (const QVariant zoom = controls[i]->property("zoom"); zoom.isValid()) {
                QCOMPARE(zoom.toReal(), factor);
                // The widget's own font must keep its size here, or the text would be enlarged
                // twice, once by the font and once by the chart's zoom.
                QCOMPARE(controls[i]->font().pointSizeF(), pointSizes[i]);
            } else {
                // QCOMPARE compares floating-point numbers with a small tolerance, so the product
                // need not match to the last bit.
                QCOMPARE(controls[i]->font().pointSizeF(), pointSizes[i] * factor);
            }
        }

        // On its screen as far as it fits, from the screen's top left where it does not.
        const QRect screen = m_form->screen()->availableGeometry();
        const QRect frame = m_form->frameGeometry();
        // At 300% the client area alone is 2088 x 1440, so on a 1920 x 1080 screen the second
        // alternative has to hold in both directions: the frame starts exactly at the screen's
        // edge.
        QVERIFY(frame.left() >= screen.left() && (frame.right() <= screen.right() || frame.left() == screen.left()));
        QVERIFY(frame.top() >= screen.top() && (frame.bottom() <= screen.bottom() || frame.top() == screen.top()));

        QTest::keyClick(m_form.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(m_form->size(), QSize(696, 480));
        // Keeping the enlarged window on its screen may have moved it, so going back has to
        // restore the position as well as the size.
        QCOMPARE(m_form->pos(), QPoint(192, 107));
        // The picture also covers what the numbers above do not, such as the size of the text
        // drawn inside the chart.
        QCOMPARE(m_form->grab().toImage(), laidOut);
    }

    // Fitted, the content fills a maximised window as far as its proportions allow, centred.
    void fitToWindowScalesTheContentToAMaximisedWindow()
    {
        const QRect chartAt = control("Chart1")->geometry();
        m_form->showMaximized();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // The window system may deliver the maximised size some time after the call, so the size
        // is polled rather than read once.
        QTRY_VERIFY(m_form->size() != QSize(696, 480));
        QCOMPARE(control("Chart1")->geometry(), chartAt); // resizing alone moves nothing

        QTest::keyClick(m_form.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        // The tighter direction decides. In a client area of 1920 x 1053 the ratios are about 2.76
        // and 2.19375, so the factor is 2.19375 and the height is filled completely.
        const qreal factor = std::min(m_form->width() / 696.0, m_form->height() / 480.0);
        // With a factor of 1 the checks below could hardly tell a fitted window from an untouched
        // one, so the test needs a screen larger than the design.
        QVERIFY(factor > 1);
        const auto scaled = [factor](int length) { return int(std::lround(length * factor)); };
        // Half of what is left over goes in front of the content. In the 1920 x 1053 example the
        // content is 1527 wide, so x starts at (1920 - 1527) / 2 = 196 in whole pixels, and y at
        // 0.
        const QPoint offset((m_form->width() - scaled(696)) / 2, (m_form->height() - scaled(480)) / 2);
        QCOMPARE(control("Chart1")->geometry(),
                 QRect(offset.x() + scaled(chartAt.x()), offset.y() + scaled(chartAt.y()), scaled(chartAt.width()),
                       scaled(chartAt.height())));
        QCOMPARE(control<HistogramChart>("Chart1")->zoom(), factor);
        // The formula above would give a factor of 0 for an empty window; the zoom read back must
        // still be the earlier one.
        m_form->resize(0, 0); // nothing to fit: the content stays as it was
        QCOMPARE(control<HistogramChart>("Chart1")->zoom(), factor);
        m_form->showMaximized();

        // The same shortcut switches fitting off. The chart returns to its designed place without
        // the centring offset, although the window is still maximised.
        QTest::keyClick(m_form.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(control("Chart1")->geometry(), chartAt);
        QCOMPARE(control<HistogramChart>("Chart1")->zoom(), 1.0);
    }

    // Walks Qt's focus chain directly, without sending keys. The chain does not consider whether a
    // widget is visible or enabled, so ShareChart1 is listed here, while the walk with real Tab
    // keys goes from Chart1 straight back to Button1.
    void tabsThroughTheControlsInTheDesignedOrder()
    {
        const QStringList expected{"Button1", "Memo1", "Button2", "Edit1",  "Edit3",      "Button3",
                                   "Button4", "Edit2", "Button5", "Chart1", "ShareChart1"};
        QStringList order;
        QWidget* widget = control("Button1");
        // The chain is a ring, so the body has to run once before the comparison with the starting
        // widget can end the loop.
        do {
            // The ring also holds widgets that Tab passes over, such as the labels; testing the
            // TabFocus bit keeps policies that combine it with others, like StrongFocus.
            if (widget->focusPolicy() & Qt::TabFocus)
                order.append(widget->objectName());
            widget = widget->nextInFocusChain();
        } while (widget != control("Button1"));
        QCOMPARE(order, expected);
    }

    void namesEveryControlForScreenReaders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        const auto row = [](const char* name, const char* accessibleName) {
            QTest::newRow(name) << name << accessibleName;
        };
        row("Label1", "硬幣個數");
        row("Button1", "2.丟銅板");
        row("Memo1", "次數顯示");
        row("Button2", "1.起始");
        row("Edit1", "硬幣個數");
        row("Label2", "正面機率");
        row("Edit3", "正面機率");
        row("Button3", "3.次數顯示");
        row("Button4", "2.連續丟");
        row("Edit2", "連續丟的次數");
        row("Button5", "4.繪圖");
        row("Chart1", "繪圖");
        row("ProgressBar1", "進度");
    }

    // What a screen reader announces is what the accessibility interface
    // reports: the buttons' names come from their captions, the others' from
    // the layout file.
    void namesEveryControlForScreenReaders()
    {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        // Qt creates the interface on demand and keeps it in its own cache, so it is not deleted
        // here.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control(qPrintable(name)));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
    }

    void labelsTheFields()
    {
        // Setting a buddy is what makes Qt report the label as related to the field, so both ends
        // of the link are checked.
        for (const auto& [label, field] : {std::pair{"Label1", "Edit1"}, std::pair{"Label2", "Edit3"}}) {
            QCOMPARE(control<QLabel>(label)->buddy(), control(field));
            const auto labels = QAccessible::queryAccessibleInterface(control(field))->relations(QAccessible::Label);
            // Must come before front(): a failed comparison leaves the function, so an empty list
            // is never read.
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.front().first->object(), control(label));
        }
    }

    // Tab leaves the listing rather than typing into it, so the keyboard
    // reaches every control in turn and comes back round.
    void tabKeyMovesThroughTheControlsInTheDesignedOrder()
    {
        // Button1 stands at both ends because the last Tab has to wrap round to the start.
        const QStringList expected{"Button1", "Memo1", "Button2", "Edit1",  "Edit3",  "Button3",
                                   "Button4", "Edit2", "Button5", "Chart1", "Button1"};
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        control("Button1")->setFocus(Qt::TabFocusReason);
        QStringList order{QApplication::focusWidget()->objectName()};
        // Counts entries instead of waiting for Button1 to come round, so a control that keeps the
        // focus gives a wrong list and not an endless loop.
        while (order.size() < expected.size()) {
            // The target is asked for again on each pass, because the previous Tab has moved the
            // focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(order, expected);
        QCOMPARE(control<QPlainTextEdit>("Memo1")->toPlainText(), QString());
    }

    void spaceClicksTheFocusedButton()
    {
        auto* button = control<QPushButton>("Button3");
        const QSignalSpy clicked(button, &QPushButton::clicked);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        button->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), button);
        // A button reacts to Space when the key is released; keyClick() sends both the press and
        // the release.
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
    }

    void returnKeyClicksTheFocusedButtonWhenItGoesDown_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QTest::KeyAction>("action");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Return down") << Qt::Key_Return << Qt::KeyboardModifiers() << QTest::Press << 1;
        // The keypad's Enter arrives with KeypadModifier set. It must still click, unlike Return
        // with Ctrl in the last row, so a plain test for no modifiers at all would be too strict.
        QTest::newRow("keypad Enter down")
            << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << QTest::Press << 1;
        // The release of the Return that closed a message box reaches the button behind it.
        QTest::newRow("Return up alone") << Qt::Key_Return << Qt::KeyboardModifiers() << QTest::Release << 0;
        QTest::newRow("Ctrl+Return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << QTest::Press
                                     << 0;
    }

    void returnKeyClicksTheFocusedButtonWhenItGoesDown()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QTest::KeyAction, action);
        QFETCH(int, clicks);
        auto* button = control<QPushButton>("Button3");
        const QSignalSpy clicked(button, &QPushButton::clicked);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        button->setFocus(Qt::TabFocusReason);
        // Sends only one half of a keystroke. keyClick() would send both, and the count could not
        // tell whether the press or the release had clicked.
        QTest::sendKeyEvent(action, button, key, QChar(), modifiers);
        QCOMPARE(clicked.count(), clicks);
    }

    void startsWithTheDesignedSettings()
    {
        const auto* memo = control<QPlainTextEdit>("Memo1");
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The listing accepts typing, which gives the empty-text check in the Tab key test its
        // meaning: a Tab kept by the memo would leave a character there.
        QVERIFY(!memo->isReadOnly());
        const auto* bar = control<ProgressBar>("ProgressBar1");
        QCOMPARE(bar->Min(), 0);
        QCOMPARE(bar->Max(), 100);
        QCOMPARE(bar->Position(), 0);
    }

    void chartShowsTheStoredPoints()
    {
        auto* chart = control<HistogramChart>("Chart1");
        // 25 values, one for each x from 0 to 24; the bottom axis must span exactly that range.
        const QList<double> stored{628, 624, 535, 411, 412, 308, 287, 284, 291, 224, 170, 132, 210,
                                   215, 294, 215, 190, 116, 46,  37,  43,  42,  50,  144, 252};
        const auto& series = chart->series();
        // Comes before the loop because stored is indexed by the series' count; a longer series
        // would read past the end of the list.
        QCOMPARE(series.count(), std::size_t(25));
        for (std::size_t i = 0; i < series.count(); ++i) {
            QCOMPARE(series.x(i), double(i));
            QCOMPARE(series.y(i), stored[qsizetype(i)]);
            QCOMPARE(series.color(i), QColor(255, 0, 0));
        }
        QCOMPARE(chart->bottomAxis().minimum(), 0.0);
        QCOMPARE(chart->bottomAxis().maximum(), 24.0);
        QCOMPARE(chart->leftAxis().minimum(), 0.0);
        // Only a lower bound: the axis may end at any value that leaves room for 628, the tallest
        // point.
        QVERIFY(chart->leftAxis().maximum() >= 628);
    }

    void fontCoversEveryCaption()
    {
        const QFont font = platform::windowFont();
        QCOMPARE(font.pointSize(), 8);
        QString captions = m_form->windowTitle();
        for (const char* name : {"Label1", "Label2", "Button1", "Button2", "Button3", "Button4", "Button5"})
            captions += control(name)->property("text").toString();
        const QStringList installed = QFontDatabase::families();
        QVERIFY2(installed.contains(QStringLiteral("Noto Sans CJK TC")), "fonts-noto-cjk is not installed");
        // Goes through whole code points. In a QString a character beyond U+FFFF is two
        // surrogates, and neither half could be looked up in a font.
        for (const char32_t character : captions.toUcs4()) {
            bool covered = false;
            // One covering family is enough for a character. The family must be installed, because
            // Qt silently substitutes another font for a missing one, and that font's glyphs would
            // then be counted.
            for (const QString& family : font.families())
                covered = covered || (installed.contains(family) && QFontMetrics(QFont(family)).inFontUcs4(character));
            // Names the character in hexadecimal with at least four digits: the digit 2 would
            // appear as U+0032.
            QVERIFY2(
                covered,
                qPrintable(
                    QStringLiteral("no font of the window has U+%1").arg(uint(character), 4, 16, QLatin1Char('0'))));
        }
    }
};

QTEST_MAIN(Unit1LayoutTest)
#include "Unit1LayoutTest.moc"
