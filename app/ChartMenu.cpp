#include "ChartMenu.h"

#include "BarDescription.h"
#include "CountTable.h"
#include "StatisticsTable.h"

#include "chart/HistogramChart.h"
#include "platform/AvailableMemory.h"
#include "platform/ErrorReport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

namespace {

using Overlay = platform::HistogramChart::Overlay;

// The copied picture is drawn at twice the chart's size, so that it stays sharp when enlarged.
constexpr qreal copiedPictureScale = 2;

QImage pictureOf(QWidget& chart)
{
    QImage picture(chart.size() * copiedPictureScale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(copiedPictureScale);
    picture.fill(Qt::transparent);
    chart.render(&picture);
    return picture;
}

} // namespace

ChartMenu::ChartMenu(platform::HistogramChart& chart)
    : m_chart(chart)
{
    // The chart's own keys T, N and S toggle the overlays too; as shortcuts they would take the keys from the
    // menu's mnemonics while it is open.
    const std::pair<const char*, Overlay> overlays[] = {
        {"理論分配(&T)", Overlay::Theory}, {"常態近似(&N)", Overlay::Normal}, {"統計量(&S)", Overlay::Statistics}};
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
    connect(addItem(QStringLiteral("還原縮放(&R)"), QKeySequence()), &QAction::triggered, &chart,
            &platform::HistogramChart::restoreView);
    addItem(QString(), QKeySequence())->setSeparator(true);
    connect(addItem(QStringLiteral("複製(&C)"), QKeySequence::Copy), &QAction::triggered, this,
            [this] { platform::ErrorReport::run([this] { copyChart(); }); });
    m_copyStatistics = addItem(QStringLiteral("複製統計量(&A)"), Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    connect(m_copyStatistics, &QAction::triggered, this,
            [this] { platform::ErrorReport::run([this] { copyStatistics(); }); });
    showExperiment(std::nullopt);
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
    if (m_figures)
        m_chart.setPointDescription([this](std::size_t heads) {
            const double count = m_chart.series().y(heads);
            return barDescription(*m_figures, std::int64_t(heads), std::uint64_t(count));
        });
    else
        m_chart.setPointDescription({});
}

// The picture for documents, the table for spreadsheets: one copy, two forms.
void ChartMenu::copyChart() const
{
    const platform::HistogramSeries& points = m_chart.series();
    platform::requireMemoryFor((points.count() + 1) * largestTableLine);
    const TableFormat tabs{'\t', "\n"};
    const std::string table = m_figures ? countTable(points.yValues(), *m_figures, tabs) : pointTable(points, tabs);
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromStdString(table));
    data->setImageData(pictureOf(m_chart));
    QApplication::clipboard()->setMimeData(data.release());
}

void ChartMenu::copyStatistics() const
{
    if (m_figures)
        QApplication::clipboard()->setText(QString::fromStdString(statisticsTable(*m_figures)));
}
