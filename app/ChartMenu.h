#pragma once

#include "CountTable.h"
#include "LawFigures.h"

#include <QDir>
#include <QObject>
#include <QString>

#include <optional>

class QAction;
class QKeySequence;
namespace platform {
class HistogramChart;
}

// The chart's menu (a right click, the Menu key or Shift+F10 opens it) and
// its shortcuts while the chart has the focus: the three overlays, the value
// axis in counts, shares or decades, restoring the view, copying the chart
// with its table, or the statistics, and saving the chart as a picture (PNG,
// SVG, PDF) or its table as CSV. It also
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
    void tableLines(const TableLine& line) const;
    [[nodiscard]] QString suggestedPath(const QString& extension) const;
    void copyChart();
    void copyStatistics();
    void savePicture();
    void saveTable();

    platform::HistogramChart& m_chart;
    std::optional<LawFigures> m_figures;
    QAction* m_copyStatistics = nullptr;     // only an experiment has statistics
    QString m_lastFolder = QDir::homePath(); // where the last file was saved
};
