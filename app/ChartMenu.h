#pragma once

#include "CountTable.h"
#include "LawFigures.h"
#include "RangeFigures.h"
#include "ShareHistory.h"
#include "TossPace.h"

#include "platform/HeldWork.h"

#include <QDir>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class QAction;
class QActionGroup;
class QKeyEvent;
class QKeySequence;
namespace platform {
class HistogramChart;
class ShareChart;
class WindowZoom;
} // namespace platform

// The chart's menu (a right click, the Menu key or Shift+F10 opens it) and
// its shortcuts while the chart has the focus:
// - the three overlays; the value axis in counts, shares or decades, an
//   experiment's axes titled to match; restoring the view;
// - copying the chart with its table, or the statistics; saving the chart as
//   a picture (PNG, JPEG, BMP, SVG, PDF) or its table as CSV;
// - how runs are shown: live (邊丟邊畫, also the chart's key W) and at which
//   pace (速度);
// - the law-of-large-numbers view (大數法則), the share of heads against the
//   tosses, which has the same menu; copies and saves take whichever view shows;
// - 隨視窗縮放 (Ctrl+Shift+F anywhere in the window): the window's content
//   fitted to the window;
// - 以種子起始…: a seed asked for (the plotted experiment's offered), with
//   which the window starts anew.
// It also gives the chart the descriptions its tooltips and cursor show, and
// the lines of the box of a chosen range of bars, which copied statistics
// then include. The overlays are the user's choice for every plot, made also
// on the stored points, where they show nothing; copying the statistics
// needs a plotted experiment. The chart's keys act from the window's buttons
// too.
class ChartMenu : public QObject {
    Q_OBJECT

public:
    // `shares` is the law-of-large-numbers view, which takes the histogram's
    // place when chosen; `zoom` scales the window the charts are in.
    ChartMenu(platform::HistogramChart& chart, platform::ShareChart& shares, platform::WindowZoom& zoom);

    // The experiment the chart's points were plotted from; none for the stored points.
    void showExperiment(std::optional<LawFigures> figures);
    // The history of the share of heads of `coins` coins, each heads with
    // chance p, for the other view.
    void showShares(std::vector<ShareHistory::Point> points, std::int32_t coins, double headsProbability);

    // Whether the chart follows the tally after every start, toss and run, and during runs.
    [[nodiscard]] bool livePlot() const;
    // The pace runs keep; none for as fast as the machine goes.
    [[nodiscard]] std::optional<TossPace> pace() const;

    // Whether 以種子起始 may start: not while a run goes on.
    void allowStarts(bool allowed);

    // Keys pressed on `button` act on the chart shown, as they would with the
    // focus on it, all but the button's own (Space, Return, Enter, Tab, Esc).
    void takeKeysFrom(QWidget& button);

signals:
    void seededStartAsked(std::uint64_t seed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addRunItems();
    void addFitToWindow(platform::WindowZoom& zoom);
    void addSeededStart();
    // A key pressed on a button, acted on as on the chart shown.
    void actOnShownChart(const QKeyEvent& key);
    void showShareView(bool on);
    void showAxisTitles();
    [[nodiscard]] bool shareViewShown() const;
    [[nodiscard]] QWidget& shownChart() const;
    QAction* addItem(const QString& text, const QKeySequence& shortcut);
    // A table, line by line.
    using Table = std::function<void(const TableLine& line)>;
    [[nodiscard]] Table shownTable() const;
    // Makes a table with `work`, then runs `done` unless stopped.
    void makeTable(std::size_t lines, platform::HeldWork::Work work, std::function<void()> done);
    [[nodiscard]] QString suggestedPath(const QString& extension) const;
    // Of the plotted experiment's heads first to last, whose counts the chart holds.
    [[nodiscard]] RangeFigures rangeFigures(std::pair<std::size_t, std::size_t> heads) const;
    void copyChart();
    void copyStatistics();
    void savePicture();
    void saveTable();

    platform::HistogramChart& m_chart;
    platform::ShareChart& m_shareChart;
    std::optional<LawFigures> m_figures;
    std::vector<ShareHistory::Point> m_shares;
    std::int32_t m_shareCoins = 0;
    double m_shareProbability = 0.5;
    QAction* m_copyStatistics = nullptr; // only an experiment has statistics
    QAction* m_livePlot = nullptr;
    QAction* m_shareView = nullptr;
    QAction* m_seededStart = nullptr;
    QActionGroup* m_paces = nullptr;         // each item's data: tosses a second, 0 for as fast as can be
    QString m_lastFolder = QDir::homePath(); // where the last file was saved
};
