#pragma once

#include "LawFigures.h"

#include <QObject>

#include <optional>

class QAction;
class QKeySequence;
namespace platform {
class HistogramChart;
}

// The chart's menu (a right click, the Menu key or Shift+F10 opens it) and
// its shortcuts while the chart has the focus: the three overlays, restoring
// the view, and copying the chart with its table, or the statistics. It also
// gives the chart the descriptions its tooltips and cursor show. The overlays
// are the user's choice for every plot, made also on the stored points, where
// they show nothing; copying the statistics needs a plotted experiment.
class ChartMenu : public QObject {
    Q_OBJECT

public:
    explicit ChartMenu(platform::HistogramChart& chart);

    // The experiment the chart's points were plotted from; none for the stored points.
    void showExperiment(std::optional<LawFigures> figures);

private:
    QAction* addItem(const QString& text, const QKeySequence& shortcut);
    void copyChart() const;
    void copyStatistics() const;

    platform::HistogramChart& m_chart;
    std::optional<LawFigures> m_figures;
    QAction* m_copyStatistics = nullptr; // only an experiment has statistics
};
