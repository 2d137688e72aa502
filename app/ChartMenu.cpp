#include "ChartMenu.h"

#include "BarDescription.h"
#include "CountTable.h"
#include "RangeDescription.h"
#include "SaveDialog.h"
#include "SeedText.h"
#include "ShareTable.h"
#include "StatisticsTable.h"

#include "chart/ChartPicture.h"
#include "chart/HistogramChart.h"
#include "chart/ShareChart.h"
#include "platform/AvailableMemory.h"
#include "platform/CsvText.h"
#include "platform/ErrorReport.h"
#include "platform/HeldWork.h"
#include "platform/SavedFile.h"
#include "platform/WindowZoom.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <array>

namespace {

using Overlay = platform::HistogramChart::Overlay;
using ValueScale = platform::HistogramChart::ValueScale;

const QStringList pictureFilters{QStringLiteral("PNG (*.png)"), QStringLiteral("SVG (*.svg)"),
                                 QStringLiteral("PDF (*.pdf)")};

bool namesAPictureFormat(const QString& name)
{
    return platform::pictureFormatOf(name).has_value();
}

// A copy or a save of the table that the user stopped: nothing is copied or saved.
struct TableStopped { };

// Tables of up to this many lines take milliseconds: they are made at once.
constexpr std::size_t mostLinesAtOnce = 65'536;

// The lines go on to `line` until a stop is asked for.
TableLine stoppable(const TableLine& line, const std::atomic<bool>& stopAsked)
{
    return [&line, &stopAsked, made = std::size_t{0}](std::span<const std::string> fields) mutable {
        line(fields);
        if (++made % 4096 == 0 && stopAsked)
            throw TableStopped{};
    };
}

} // namespace

ChartMenu::ChartMenu(platform::HistogramChart& chart, platform::ShareChart& shares, platform::WindowZoom& zoom)
    : m_chart(chart)
    , m_shareChart(shares)
{
    // The chart's own keys T, N, S and M toggle the overlays too; as shortcuts they would take the keys from the
    // menu's mnemonics while it is open.
    const std::pair<const char*, Overlay> overlays[] = {{"理論分配(&T)", Overlay::Theory},
                                                        {"常態近似(&N)", Overlay::Normal},
                                                        {"統計量(&S)", Overlay::Statistics},
                                                        {"上次結果(&M)", Overlay::Previous}};
    for (const auto& [text, overlay] : overlays) {
        QAction* item = addItem(QString::fromUtf8(text), QKeySequence());
        item->setCheckable(true);
        item->setChecked(chart.overlayVisible(overlay));
        connect(item, &QAction::toggled, &chart, [&chart, overlay](bool on) { chart.setOverlayVisible(overlay, on); });
        connect(&chart, &platform::HistogramChart::overlayVisibilityChanged, item,
                [item, overlay](Overlay changed, bool on) {
                    if (changed == overlay)
                        item->setChecked(on);
                });
    }
    addItem(QString(), QKeySequence())->setSeparator(true);
    auto* scales = new QActionGroup(this);
    const std::pair<const char*, ValueScale> scaleItems[] = {
        {"次數(&O)", ValueScale::Counts}, {"比例(&P)", ValueScale::Shares}, {"對數刻度(&L)", ValueScale::Logarithmic}};
    for (const auto& [text, scale] : scaleItems) {
        QAction* item = addItem(QString::fromUtf8(text), QKeySequence());
        item->setCheckable(true);
        item->setChecked(chart.valueScale() == scale);
        item->setActionGroup(scales);
        connect(item, &QAction::triggered, this, [this, scale] {
            m_chart.setValueScale(scale);
            showAxisTitles();
        });
    }
    addItem(QString(), QKeySequence())->setSeparator(true);
    connect(addItem(QStringLiteral("還原縮放(&R)"), QKeySequence()), &QAction::triggered, &chart,
            &platform::HistogramChart::restoreView);
    addItem(QString(), QKeySequence())->setSeparator(true);
    const auto command = [this](void (ChartMenu::*handler)()) {
        return [this, handler] { platform::ErrorReport::run([this, handler] { (this->*handler)(); }); };
    };
    connect(addItem(QStringLiteral("複製(&C)"), Qt::CTRL | Qt::Key_C), &QAction::triggered, this,
            command(&ChartMenu::copyChart));
    m_copyStatistics = addItem(QStringLiteral("複製統計量(&A)"), Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    connect(m_copyStatistics, &QAction::triggered, this, command(&ChartMenu::copyStatistics));
    addItem(QString(), QKeySequence())->setSeparator(true);
    connect(addItem(QStringLiteral("另存圖片(&G)…"), Qt::CTRL | Qt::Key_S), &QAction::triggered, this,
            command(&ChartMenu::savePicture));
    connect(addItem(QStringLiteral("另存次數表(&E)…"), Qt::CTRL | Qt::SHIFT | Qt::Key_S), &QAction::triggered, this,
            command(&ChartMenu::saveTable));
    addItem(QString(), QKeySequence())->setSeparator(true);
    addRunItems();
    m_shareView = addItem(QStringLiteral("大數法則(&B)"), QKeySequence());
    m_shareView->setCheckable(true);
    connect(m_shareView, &QAction::toggled, this, &ChartMenu::showShareView);
    addFitToWindow(zoom);
    addItem(QString(), QKeySequence())->setSeparator(true);
    addSeededStart();
    m_shareChart.setTitle(QStringLiteral("大數法則"));
    m_shareChart.setAxisTitles(QStringLiteral("投擲次數"), QStringLiteral("正面比例"));
    m_shareChart.addActions(m_chart.actions());
    m_shareChart.installEventFilter(this);
    m_shareChart.hide();
    showExperiment(std::nullopt);
}

// W toggles the live plot as T, N and S toggle the overlays: a key of the
// chart's, which the menu's mnemonics keep while it is open.
void ChartMenu::addRunItems()
{
    m_livePlot = addItem(QStringLiteral("邊丟邊畫(&W)"), QKeySequence());
    m_livePlot->setCheckable(true);
    m_chart.installEventFilter(this);

    auto* speed = new QMenu(QStringLiteral("速度(&V)"), &m_chart);
    m_chart.addAction(speed->menuAction());
    m_paces = new QActionGroup(this);
    const std::pair<const char*, int> paces[] = {
        {"最快(&F)", 0},          {"每秒 1 次(&1)", 1},         {"每秒 10 次(&2)", 10},
        {"每秒 100 次(&3)", 100}, {"每秒 1,000 次(&4)", 1'000}, {"每秒 10,000 次(&5)", 10'000}};
    for (const auto& [text, tossesPerSecond] : paces) {
        QAction* item = speed->addAction(QString::fromUtf8(text));
        item->setCheckable(true);
        item->setChecked(tossesPerSecond == 0);
        item->setData(tossesPerSecond);
        item->setActionGroup(m_paces);
    }
}

// A teacher fits the window to a projector's screen from wherever the focus is.
void ChartMenu::addFitToWindow(platform::WindowZoom& zoom)
{
    QAction* item = addItem(QStringLiteral("隨視窗縮放(&F)"), Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    item->setShortcutContext(Qt::WindowShortcut);
    item->setCheckable(true);
    connect(item, &QAction::toggled, &zoom, &platform::WindowZoom::setFitToWindow);
    connect(&zoom, &platform::WindowZoom::fitToWindowChanged, item, &QAction::setChecked);
}

void ChartMenu::addSeededStart()
{
    m_seededStart = addItem(QStringLiteral("以種子起始(&D)…"), QKeySequence());
    connect(m_seededStart, &QAction::triggered, this, [this] {
        platform::ErrorReport::run([this] {
            const QString offered = m_figures && m_figures->seed ? QString::number(*m_figures->seed) : QString();
            bool accepted = false;
            const QString text = QInputDialog::getText(m_chart.window(), QStringLiteral("以種子起始"),
                                                       QStringLiteral("種子（0 到 18446744073709551615）："),
                                                       QLineEdit::Normal, offered, &accepted);
            if (accepted)
                emit seededStartAsked(seedFromText(text));
        });
    });
}

void ChartMenu::allowStarts(bool allowed)
{
    m_seededStart->setEnabled(allowed);
}

void ChartMenu::showShares(std::vector<ShareHistory::Point> points, std::int32_t coins, double headsProbability)
{
    m_shares = std::move(points);
    m_shareCoins = coins;
    m_shareProbability = headsProbability;
    std::vector<QPointF> line;
    line.reserve(m_shares.size());
    for (const auto& [tosses, share] : m_shares)
        line.emplace_back(double(tosses), share);
    m_shareChart.setPoints(std::move(line));
    if (coins > 0)
        m_shareChart.setReference(headsProbability, [coins, headsProbability](double tosses) {
            return lawBandHalfWidth(coins, headsProbability, tosses);
        });
    else
        m_shareChart.setReference(headsProbability, {});
}

// The two views stand in one place, one shown at a time; the focus goes with them.
void ChartMenu::showShareView(bool on)
{
    QWidget& shown = on ? static_cast<QWidget&>(m_shareChart) : m_chart;
    QWidget& hidden = on ? static_cast<QWidget&>(m_chart) : m_shareChart;
    const bool hadFocus = hidden.hasFocus();
    shown.setGeometry(hidden.geometry());
    shown.show();
    hidden.hide();
    if (hadFocus)
        shown.setFocus();
}

bool ChartMenu::shareViewShown() const
{
    return m_shareView->isChecked();
}

QWidget& ChartMenu::shownChart() const
{
    return shareViewShown() ? static_cast<QWidget&>(m_shareChart) : m_chart;
}

bool ChartMenu::livePlot() const
{
    return m_livePlot->isChecked();
}

std::optional<TossPace> ChartMenu::pace() const
{
    const int tossesPerSecond = m_paces->checkedAction()->data().toInt();
    if (tossesPerSecond == 0)
        return std::nullopt;
    return TossPace{double(tossesPerSecond)};
}

void ChartMenu::takeKeysFrom(QWidget& button)
{
    button.installEventFilter(this);
}

bool ChartMenu::eventFilter(QObject* watched, QEvent* event)
{
    const bool onChart = watched == &m_chart || watched == &m_shareChart;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (onChart && key->key() == Qt::Key_W && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            m_livePlot->toggle();
            return true;
        }
        constexpr std::array buttonsOwn{Qt::Key_Space, Qt::Key_Return,  Qt::Key_Enter,
                                        Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Escape};
        if (!onChart && std::find(buttonsOwn.begin(), buttonsOwn.end(), key->key()) == buttonsOwn.end()) {
            actOnShownChart(*key);
            return true;
        }
    }
    // The Menu key opens the chart's menu, as on the chart.
    if (!onChart && event->type() == QEvent::ContextMenu &&
        static_cast<const QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        QWidget& chart = shownChart();
        QContextMenuEvent onChartMenu(QContextMenuEvent::Keyboard, chart.rect().center(),
                                      chart.mapToGlobal(chart.rect().center()));
        QCoreApplication::sendEvent(&chart, &onChartMenu);
        return true;
    }
    return false;
}

// The chart's shortcuts act only with the focus on it, so they are looked up
// here; any other key goes to the chart, as though pressed there.
void ChartMenu::actOnShownChart(const QKeyEvent& key)
{
    const QKeySequence pressed(key.keyCombination());
    for (QAction* item : m_chart.actions()) {
        if (!item->shortcut().isEmpty() && item->shortcut() == pressed) {
            if (item->isEnabled())
                item->trigger();
            return;
        }
    }
    QKeyEvent copy(QEvent::KeyPress, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), ushort(key.count()));
    QCoreApplication::sendEvent(&shownChart(), &copy);
}

// Shortcuts act only while the chart has the focus: Ctrl+C elsewhere copies as it always has.
QAction* ChartMenu::addItem(const QString& text, const QKeySequence& shortcut)
{
    auto* item = new QAction(text, &m_chart);
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WidgetShortcut);
    m_chart.addAction(item);
    return item;
}

void ChartMenu::showExperiment(std::optional<LawFigures> figures)
{
    m_figures = std::move(figures);
    m_copyStatistics->setEnabled(m_figures.has_value());
    if (m_figures) {
        m_chart.setPointDescription([this](std::size_t heads) {
            return barDescription(*m_figures, std::int64_t(heads), plottedCount(m_chart.series().y(heads)));
        });
        m_chart.setRangeDescription([this](std::size_t first, std::size_t last) {
            return rangeDescription(rangeFigures({first, last}));
        });
    } else {
        m_chart.setPointDescription({});
        m_chart.setRangeDescription({});
    }
    showAxisTitles();
}

// Point k is the plotted slot of k heads.
RangeFigures ChartMenu::rangeFigures(std::pair<std::size_t, std::size_t> heads) const
{
    const auto [first, last] = heads;
    return rangeFiguresOf(*m_figures, std::int64_t(first), std::int64_t(last),
                          plottedCount(m_chart.series().sumY(first, last + 1)));
}

// An experiment's axes tell what they count, the value axis in its scale's
// units; the stored points are shown as they were designed, untitled.
void ChartMenu::showAxisTitles()
{
    if (!m_figures) {
        m_chart.setAxisTitles({}, {});
        return;
    }
    QString valueTitle;
    switch (m_chart.valueScale()) {
    case ValueScale::Counts: valueTitle = QStringLiteral("次數"); break;
    case ValueScale::Shares: valueTitle = QStringLiteral("比例"); break;
    case ValueScale::Logarithmic: valueTitle = QStringLiteral("次數（對數）"); break;
    }
    m_chart.setAxisTitles(QStringLiteral("正面數"), valueTitle);
}

// Copies of what the table tells of, so that it can be made on another thread
// while the chart goes on: the experiment's counts (the law's P(k) are held
// while it is made), the law-of-large-numbers view's points, or the stored points.
ChartMenu::Table ChartMenu::shownTable() const
{
    if (shareViewShown())
        return [points = m_shares, coins = m_shareCoins, p = m_shareProbability](const TableLine& line) {
            shareTableLines(points, coins, p, line);
        };
    const platform::HistogramSeries& series = m_chart.series();
    platform::requireMemoryFor(series.count() * sizeof(QPointF));
    if (m_figures) {
        std::vector<double> counts(series.count());
        for (std::size_t heads = 0; heads < counts.size(); ++heads)
            counts[heads] = series.y(heads);
        return [counts = std::move(counts), figures = *m_figures](const TableLine& line) {
            countTableLines(counts, figures, line);
        };
    }
    std::vector<QPointF> points(series.count());
    for (std::size_t index = 0; index < points.size(); ++index)
        points[index] = {series.x(index), series.y(index)};
    return [points = std::move(points)](const TableLine& line) { pointTableLines(points, line); };
}

// Millions of lines take seconds: they are made on another thread, the
// window's input held meanwhile, and Esc or closing the window stops them.
void ChartMenu::makeTable(std::size_t lines, platform::HeldWork::Work work, std::function<void()> done)
{
    if (lines > mostLinesAtOnce) {
        platform::HeldWork::start(m_chart.window(), m_chart.window(), std::move(work), std::move(done));
        return;
    }
    const std::atomic<bool> noStop{false};
    work(noStop);
    done();
}

// The picture for documents, the table for spreadsheets: one copy, two forms.
void ChartMenu::copyChart()
{
    // The text twice over: as it is made (UTF-8), and as the clipboard holds it (UTF-16).
    const std::size_t lines = shareViewShown() ? m_shares.size() : m_chart.series().count();
    platform::requireMemoryFor((lines + 1) * 3 * largestTableLine);
    auto text = std::make_shared<QString>();
    makeTable(
        lines,
        [table = shownTable(), text](const std::atomic<bool>& stopAsked) {
            *text =
                QString::fromStdString(tabSeparated([&](const TableLine& line) { table(stoppable(line, stopAsked)); }));
        },
        [text, picture = platform::chartImage(shownChart())] {
            auto data = std::make_unique<QMimeData>();
            data->setText(*text);
            data->setImageData(picture);
            QApplication::clipboard()->setMimeData(data.release());
        });
}

void ChartMenu::copyStatistics()
{
    if (!m_figures)
        return;
    std::optional<RangeFigures> range;
    if (const auto chosen = m_chart.chosenRange())
        range = rangeFigures(*chosen);
    QApplication::clipboard()->setText(QString::fromStdString(statisticsTable(*m_figures, range)));
}

// "binomial-16-coins-1000-tosses" for a plot, in the folder last saved to.
QString ChartMenu::suggestedPath(const QString& extension) const
{
    QString name = QStringLiteral("binomial-points");
    if (m_figures) {
        name = QStringLiteral("binomial-%1-coins-%2-tosses")
                   .arg(m_figures->coinCount)
                   .arg(qulonglong(m_figures->moments.tosses));
        if (m_figures->seed)
            name += QStringLiteral("-seed-") + QString::number(*m_figures->seed);
    }
    const QString view = shareViewShown() ? QStringLiteral("-shares") : QString();
    return QDir(m_lastFolder).filePath(name + view + QLatin1Char('.') + extension);
}

void ChartMenu::savePicture()
{
    const auto path = askWhereToSave(m_chart.window(), QStringLiteral("另存圖片"), suggestedPath(QStringLiteral("png")),
                                     pictureFilters, namesAPictureFormat);
    if (!path)
        return;
    // The dialog has given any other name the chosen filter's extension.
    const platform::PictureFormat format = platform::pictureFormatOf(*path).value_or(platform::PictureFormat::Png);
    platform::saveFile(*path, [&](QIODevice& file) { platform::writeChartPicture(shownChart(), format, file); });
    m_lastFolder = QFileInfo(*path).absolutePath();
}

// The table as CSV, written a megabyte at a time so that a million lines need not be held twice.
void ChartMenu::saveTable()
{
    const auto path = askWhereToSave(m_chart.window(), QStringLiteral("另存次數表"),
                                     suggestedPath(QStringLiteral("csv")), {QStringLiteral("CSV (*.csv)")});
    if (!path)
        return;
    const std::size_t lines = shareViewShown() ? m_shares.size() : m_chart.series().count();
    // A stopped save discards the new file and keeps an old one.
    makeTable(
        lines,
        [table = shownTable(), path = *path](const std::atomic<bool>& stopAsked) {
            platform::saveFile(path, [&](QIODevice& file) {
                constexpr qsizetype piece = 1 << 20;
                QByteArray text(platform::csvByteOrderMark);
                table(stoppable(
                    [&](std::span<const std::string> fields) {
                        QStringList texts;
                        for (const std::string& field : fields)
                            texts.append(QString::fromStdString(field));
                        text += platform::csvRecord(texts);
                        if (text.size() >= piece) {
                            file.write(text);
                            text.clear();
                        }
                    },
                    stopAsked));
                file.write(text);
            });
        },
        [this, folder = QFileInfo(*path).absolutePath()] { m_lastFolder = folder; });
}
