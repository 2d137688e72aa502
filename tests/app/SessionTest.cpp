// A long random session on the real window: clicks on the five buttons,
// valid and invalid texts in both fields, zoom and scroll drags on the chart,
// resizes. After every action the window is checked against a model of what
// it must show. Reproducible: SESSION_SEED picks the session; a failure names
// the seed and the action.
#include "Unit1.h"

#include "CountListing.h"
#include "FormDriver.h"
#include "MouseDrag.h"
#include "PopupMenu.h"
#include "SeriesValues.h"
#include "chart/HistogramChart.h"
#include "platform/ErrorReport.h"
#include "platform/IntegerText.h"
#include "platform/ProgressBar.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <random>
#include <stdexcept>

using platform::HistogramChart;

namespace {

constexpr int actions = 10'000;
constexpr std::int32_t largestCoinCount = 536'870'910;

// Texts a person might type, the 32-bit and coin-count edges among them.
const QStringList coinTexts{
    "0",   "1",  "2",   "3",    "7",  "16", "17",  "63",          "64",         "65",        "100",       "1000",
    " 16", "+8", "$10", "0x1F", "x3", "-0", "-1",  "-2147483648", "2147483647", "536870911", "$FFFFFFFF", "$100000000",
    "16 ", "",   " ",   "-",    "$",  "0x", "1.5", "abc",         "十六",       "１６",      "1e3",       "--1"};
const QStringList repetitionTexts{"1",  "2",  "5",  "10",          "37",        "100",       "$20",        " 3",
                                  "+4", "0",  "-1", "-2147483648", "$80000000", "$FFFFFFFF", "2147483648", "",
                                  "x",  "0X", "3 ", "2.0",         "百",        "٣"};

// What the window must show: the experiment as the model knows it.
struct Model {
    std::optional<std::int32_t> coins; // none before the first start
    std::uint64_t tossesSinceStart = 0;
    std::vector<double> plotted; // Y values of the chart's points
};

struct Snapshot {
    QString listing;
    std::vector<double> points;
    int barMax, barPosition;
    double bottomMinimum, bottomMaximum;
    bool operator==(const Snapshot&) const = default;
};

} // namespace

class SessionTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> m_form;
    QStringList m_reports;
    std::mt19937_64 m_random;
    Model m_model;
    QString m_where; // seed and action, for failure messages

    template <class Control = QWidget>
    Control* control(const char* name) const
    {
        return FormDriver(*m_form).control<Control>(name);
    }
    HistogramChart& chart() const { return *control<HistogramChart>("Chart1"); }

    Snapshot snapshot() const
    {
        const auto y = yValuesOf(chart().series());
        const auto* bar = control<platform::ProgressBar>("ProgressBar1");
        return {control<QPlainTextEdit>("Memo1")->toPlainText(),
                {y.begin(), y.end()},
                bar->Max(),
                bar->Position(),
                chart().bottomAxis().minimum(),
                chart().bottomAxis().maximum()};
    }

    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    const QString& pick(const QStringList& texts) { return texts[below(int(texts.size()))]; }

    // The integer a field's text reads as, or the message it is refused with.
    static std::variant<std::int32_t, QString> read(const QString& text)
    {
        try {
            return platform::textToInteger(text);
        } catch (const std::invalid_argument& error) {
            return QString::fromUtf8(error.what()) + u'.';
        }
    }

    // The counts the listing shows must be the model's tally, line by line.
    void checkListing()
    {
        const QString listing = control<QPlainTextEdit>("Memo1")->toPlainText();
        if (!m_model.coins) {
            QVERIFY2(listing.isEmpty(), qPrintable(m_where));
            return;
        }
        const auto counts = parseCountListing(listing);
        QVERIFY2(counts && counts->size() == *m_model.coins + 1, qPrintable(m_where));
        QVERIFY2(sum(*counts) == m_model.tossesSinceStart, qPrintable(m_where));
    }

    // Clicks a button and checks the one report it must give, or none.
    void clickExpecting(const char* button, const QString& failure)
    {
        m_reports.clear();
        FormDriver(*m_form).click(button);
        const QStringList expected = failure.isEmpty() ? QStringList() : QStringList{failure};
        QVERIFY2(m_reports == expected,
                 qPrintable(m_where + ": reported " + m_reports.join(u';') + " instead of " + failure));
    }

    // One random action and the checks that follow it.
    void act()
    {
        const Snapshot before = snapshot();
        QString failure; // the message the action must report, if any
        switch (below(12)) {
        case 0:
        case 1: {
            const QString text = pick(coinTexts);
            control<QLineEdit>("Edit1")->setText(text);
            return;
        }
        case 2: {
            control<QLineEdit>("Edit2")->setText(pick(repetitionTexts));
            return;
        }
        case 3: { // 1.起始
            const auto coins = read(control<QLineEdit>("Edit1")->text());
            if (std::holds_alternative<QString>(coins))
                failure = std::get<QString>(coins);
            else if (const auto n = std::get<std::int32_t>(coins); n < 0 || n > largestCoinCount)
                failure = QStringLiteral("Range check error.");
            clickExpecting("Button2", failure);
            if (failure.isEmpty()) {
                m_model.coins = std::get<std::int32_t>(coins);
                m_model.tossesSinceStart = 0;
                QVERIFY2(snapshot().listing.isEmpty(), qPrintable(m_where));
            }
            break;
        }
        case 4: // 2.丟銅板
            clickExpecting("Button1", {});
            m_model.tossesSinceStart += m_model.coins ? 1 : 0;
            checkListing();
            break;
        case 5: { // 2.連續丟
            const auto count = read(control<QLineEdit>("Edit2")->text());
            if (std::holds_alternative<QString>(count))
                failure = std::get<QString>(count);
            else if (std::get<std::int32_t>(count) <= 0)
                failure = QStringLiteral("TProgressBar property out of range.");
            else if (std::get<std::int32_t>(count) > 1000)
                return; // long runs belong to other tests
            clickExpecting("Button4", failure);
            if (failure.isEmpty()) {
                m_model.tossesSinceStart += m_model.coins ? std::uint64_t(std::get<std::int32_t>(count)) : 0;
                QVERIFY2(snapshot().barPosition == std::get<std::int32_t>(count) - 1, qPrintable(m_where));
                checkListing();
            }
            break;
        }
        case 6: // 3.次數顯示
            clickExpecting("Button3", {});
            checkListing();
            break;
        case 7: { // 4.繪圖
            const double end = m_model.coins ? *m_model.coins + 1.0 : 0.0;
            // A zoomed minimum stays where it fits under the new end; the view is restored where it does not.
            const double minimum = chart().bottomAxis().minimum();
            clickExpecting("Button5", {});
            const Snapshot after = snapshot();
            QVERIFY2(minimum > end ? after.bottomMinimum <= end : after.bottomMinimum == minimum, qPrintable(m_where));
            QVERIFY2(after.points.size() == std::size_t(end), qPrintable(m_where));
            const double sum = std::accumulate(after.points.begin(), after.points.end(), 0.0);
            QVERIFY2(sum == double(m_model.tossesSinceStart), qPrintable(m_where));
            QVERIFY2(after.bottomMaximum == end, qPrintable(m_where));
            m_model.plotted = after.points;
            return;
        }
        case 8:
        case 9: { // zoom, restore or scroll with the mouse
            const QRect plot = chart().plotRect();
            const QPoint from(plot.left() + below(plot.width()), plot.top() + below(plot.height()));
            const QPoint to(plot.left() + below(plot.width()), plot.top() + below(plot.height()));
            // A right drag of a few pixels is a click, which opens the chart's menu: closing it changes nothing.
            menuOpenedBy([&] { drag(chart(), below(2) ? Qt::LeftButton : Qt::RightButton, from, to); });
            return;
        }
        case 10: m_form->resize(300 + below(900), 200 + below(700)); return;
        default: // Esc and Return with no run going: nothing happens
            m_reports.clear();
            QTest::keyClick(m_form.get(), below(2) ? Qt::Key_Escape : Qt::Key_Return);
            QVERIFY2(m_reports.isEmpty(), qPrintable(m_where));
            return;
        }
        const Snapshot after = snapshot();
        if (!failure.isEmpty())
            QVERIFY2(after == before, qPrintable(m_where + ": a refused action changed the window"));
        QVERIFY2(after.points == m_model.plotted, qPrintable(m_where + ": the chart changed without a plot"));
    }

private slots:
    void init()
    {
        platform::ErrorReport::setSink([this](const QString&, const QString& text) { m_reports << text; });
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const auto stored = yValuesOf(chart().series());
        m_model.plotted.assign(stored.begin(), stored.end());
    }

    void cleanup() { m_form.reset(); }

    void randomSessionKeepsTheWindowTrue()
    {
        const quint64 seed =
            qEnvironmentVariableIsSet("SESSION_SEED") ? qEnvironmentVariable("SESSION_SEED").toULongLong() : 20261216;
        m_random.seed(seed);
        qInfo("session seed %llu (set SESSION_SEED to replay another)", seed);
        QList<QRect> places;
        const auto controls = m_form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (const QWidget* widget : controls)
            places.append(widget->geometry());
        for (int action = 0; action < actions; ++action) {
            m_where = QStringLiteral("seed %1, action %2").arg(seed).arg(action);
            act();
            if (QTest::currentTestFailed())
                return;
        }
        for (qsizetype i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), places[i]);
    }
};

QTEST_MAIN(SessionTest)
#include "SessionTest.moc"
