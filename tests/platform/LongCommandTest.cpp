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

    QPoint buttonCentre() const { return m_button->mapTo(m_window.get(), m_button->rect().center()); }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        layout->addWidget(m_button = new QPushButton(QStringLiteral("button")));
        layout->addWidget(m_edit = new QLineEdit);
        m_clicks = 0;
        connect(m_button, &QPushButton::clicked, [this] { ++m_clicks; });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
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

    void closingWaitsForTheCommandToEnd()
    {
        {
            LongCommand command(m_window.get());
            QCloseEvent close;
            QCoreApplication::sendEvent(m_window->windowHandle(), &close);
            command.keepResponsive();
            QVERIFY(command.stopRequested());
            QVERIFY(m_window->isVisible());
        }
        QVERIFY(!m_window->isVisible());
    }
};

QTEST_MAIN(LongCommandTest)
#include "LongCommandTest.moc"
