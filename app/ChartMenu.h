#pragma once

#include "CountTable.h"
#include "LawFigures.h"
#include "TossPace.h"

#include <QDir>
#include <QObject>
#include <QString>

#include <optional>

class QAction;
class QActionGroup;
class QKeySequence;
namespace platform {
class HistogramChart;
}

// The chart's menu (a right click, the Menu key or Shift+F10 opens it) and
// its shortcuts while the chart has the focus: the three overlays, the value
// axis in counts, shares or decades, restoring the view, copying the chart
// with its table, or the statistics, and saving the chart as a picture (PNG,
// SVG, PDF) or its table as CSV; and how runs are shown: live (邊丟邊畫, also
// the chart's key W) and at which pace (速度). It also
// gives the chart the descriptions its tooltips and cursor show. The overlays
// are the user's choice for every plot, made also on the stored points, where
// they show nothing; copying the statistics needs a plotted experiment.
class ChartMenu : public QObject {
    Q_OBJECT

public:
    explicit ChartMenu(platform::HistogramChart& chart);

    // The experiment the chart's points were plotted from; none for the stored points.
    void showExperiment(std::optional<LawFigures> figures);

    // Whether the chart follows the tally after every start, toss and run, and during runs.
    [[nodiscard]] bool livePlot() const;
    // The pace runs keep; none for as fast as the machine goes.
    [[nodiscard]] std::optional<TossPace> pace() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addRunItems();
    QAction* addItem(const QString& text, const QKeySequence& shortcut);
    void tableLines(const TableLine& line) const;
    [[nodiscard]] QString suggestedPath(const QString& extension) const;
    void copyChart();
    void copyStatistics();
    void savePicture();
    void saveTable();

    platform::HistogramChart& m_chart;
    std::optional<LawFigures> m_figures;
    QAction* m_copyStatistics = nullptr; // only an experiment has statistics
    QAction* m_livePlot = nullptr;
    QActionGroup* m_paces = nullptr;         // each item's data: tosses a second, 0 for as fast as can be
    QString m_lastFolder = QDir::homePath(); // where the last file was saved
};
