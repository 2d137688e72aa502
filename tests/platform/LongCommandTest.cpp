/*
 * Checks what happens to input for a window while a LongCommand exists for it. Each test creates
 * the command on the stack, sends events to the window and, in most checks, calls keepResponsive()
 * before looking at the result. Clicks and keys are held back and reach the widgets only after the
 * command's destructor, so those tests close an inner block before they look for the effects. A
 * fresh press of Esc or a request to close sets stopRequested() meanwhile.
 */
#include "platform/LongCommand.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using platform::LongCommand;

// Input is given the way the window system gives it: to the window, which
// hands it on to its widgets.
class LongCommandTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_window;
    QPushButton* m_button = nullptr;
    QLineEdit* m_edit = nullptr;
    int m_clicks = 0;
    QString m_textAtClick; // what the edit held when the button was clicked

    // In window coordinates, because the events are sent to the window and not to the button.
    QPoint buttonCentre() const { return m_button->mapTo(m_window.get(), m_button->rect().center()); }

    void moveMouse(int times)
    {
        for (int move = 0; move < times; ++move) {
            // x changes with every move, so no two moves in a row are alike and none could be
            // dropped as a mere repeat.
            const QPointF position(move % 50, move % 30);
            QMouseEvent event(QEvent::MouseMove, position, m_window->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(m_window->windowHandle(), &event);
        }
    }

    void sendMouse(QEvent::Type type, QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // `button` is the one that changed and `buttons` those still down afterwards: a release of
        // the left button passes none.
        QMouseEvent event(type, position, m_window->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window->windowHandle(), &event);
    }

    void sendKey(QEvent::Type type, Qt::Key key, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(m_window->windowHandle(), &event);
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        layout->addWidget(m_button = new QPushButton(QStringLiteral("button")));
        layout->addWidget(m_edit = new QLineEdit);
        m_clicks = 0;
        // The text is recorded at the moment of the click, which shows whether the keys before it
        // arrived first.
        connect(m_button, &QPushButton::clicked, [this] {
            ++m_clicks;
            m_textAtClick = m_edit->text();
        });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The held keys go to the widget with the focus, so it must be the edit.
        m_edit->setFocus();
    }

    void holdsClicksAndKeysUntilTheCommandEnds()
    {
        {
            LongCommand command(m_window.get());
            QTest::keyClick(m_window->windowHandle(), Qt::Key_A);
            QTest::keyClick(m_window->windowHandle(), Qt::Key_B);
            QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, buttonCentre());
            command.keepResponsive();
            QCOMPARE(m_edit->text(), QString());
            QCOMPARE(m_clicks, 0);
            QVERIFY(!command.stopRequested());
        }
        // Waits for the click, which may need a turn of the event loop. The keys were pressed
        // before it, so their text is there by then.
        QTRY_COMPARE(m_clicks, 1);
        QCOMPARE(m_edit->text(), QStringLiteral("ab"));
    }

    void escapeAsksToStop()
    {
        LongCommand command(m_window.get());
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        command.keepResponsive();
        QVERIFY(command.stopRequested());
    }

    // The release of an Esc pressed before the command, or a key held down
    // since, is no request to stop this one.
    void onlyAFreshEscapePressAsksToStop()
    {
        LongCommand command(m_window.get());
        // Neither this release nor the repeated press after it begins a new press, so neither may
        // ask for a stop.
        sendKey(QEvent::KeyRelease, Qt::Key_Escape);
        sendKey(QEvent::KeyPress, Qt::Key_Escape, true);
        command.keepResponsive();
        QVERIFY(!command.stopRequested());
        sendKey(QEvent::KeyPress, Qt::Key_Escape);
        // Checked without another keepResponsive(): the press counts as soon as it arrives.
        QVERIFY(command.stopRequested());
    }

    void holdsOnlyTheLastOfConsecutiveMouseMoves()
    {
        m_button->setFocusPolicy(Qt::NoFocus); // the keys stay with the edit
        {
            LongCommand command(m_window.get());
            moveMouse(50'000);
            QTest::keyClick(m_window->windowHandle(), Qt::Key_A);
            // The key between them keeps these moves apart from the first run, so each run may
            // leave one event. Three runs, four key events and the press and release make 9, well
            // within the 16 allowed.
            moveMouse(50'000);
            sendMouse(QEvent::MouseButtonPress, buttonCentre(), Qt::LeftButton, Qt::LeftButton);
            sendMouse(QEvent::MouseButtonRelease, buttonCentre(), Qt::LeftButton, Qt::NoButton);
            moveMouse(1'000);
            QTest::keyClick(m_window->windowHandle(), Qt::Key_B);
            command.keepResponsive();
            // A few runs of moves, two keys of press and release, one click:
            // a handful of events, not a hundred thousand.
            QVERIFY2(command.heldEventCount() <= 16, qPrintable(QString::number(command.heldEventCount())));
        }
        QTRY_COMPARE(m_clicks, 1);
        // B was pressed after the click, so the edit must hold only "a" here; "ab" would mean that
        // held events had changed places.
        QCOMPARE(m_textAtClick, QStringLiteral("a"));
        QCOMPARE(m_edit->text(), QStringLiteral("ab"));
    }

    void closingWaitsForTheCommandToEnd()
    {
        {
            LongCommand command(m_window.get());
            QCloseEvent close;
            QCoreApplication::sendEvent(m_window->windowHandle(), &close);
            command.keepResponsive();
            // The request to close also asks the command to stop, but the window stays until it
            // has.
            QVERIFY(command.stopRequested());
            QVERIFY(m_window->isVisible());
        }
        // Checked without waiting, so the window must be closed by the time the destructor has
        // finished.
        QVERIFY(!m_window->isVisible());
    }
};

QTEST_MAIN(LongCommandTest)
#include "LongCommandTest.moc"
