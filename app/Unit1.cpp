#include "Unit1.h"

#include "ChartMenu.h"
#include "CountedTally.h"
#include "HeadsProbabilityText.h"
#include "LawOverlays.h"
#include "TossRun.h"
#include "ui_Unit1.h"

#include "chart/ShareChart.h"
#include "platform/AvailableMemory.h"
#include "platform/ErrorReport.h"
#include "platform/InputHold.h"
#include "platform/IntegerText.h"
#include "platform/ReturnKeyClick.h"
#include "platform/WindowZoom.h"
#include "simulation/FreshSeed.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// The progress bar moves, and the live plot may ask for its first frame, about 60 times a second.
constexpr auto runTimerInterval = std::chrono::milliseconds(16);

// Each live frame asks for the next this long after it was shown, which
// keeps the gap between two under 50 ms, or longer where a frame costs more
// than a tenth of that, so that watching costs the run little.
constexpr auto shortestFrameInterval = std::chrono::milliseconds(32);
constexpr int frameIntervalPerFrameCost = 10;

const QColor plotRed(255, 0, 0);

// Paces up to this many tosses a second show each toss's bar marked for a moment.
constexpr double fastestPaceToFollow = 10;
constexpr auto raisedBarMarked = std::chrono::milliseconds(500);

// Line k of the listing: how many tosses showed k heads.
QString countLine(std::size_t heads, std::uint64_t count)
{
    return QString::number(heads) + QLatin1String("--") + QString::number(count);
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TForm1>())
{
    m_ui->setupUi(this);
    Series1 = &m_ui->Chart1->series();
    m_shareChart = new platform::ShareChart(this);
    m_shareChart->setObjectName(QStringLiteral("ShareChart1"));
    m_shareChart->setGeometry(m_ui->Chart1->geometry());
    m_zoom = new platform::WindowZoom(*this);
    m_zoom->drawsItsOwnScale(*m_ui->Chart1, [chart = m_ui->Chart1](qreal factor) { chart->setZoom(factor); });
    m_zoom->drawsItsOwnScale(*m_shareChart, [chart = m_shareChart](qreal factor) { chart->setZoom(factor); });
    m_chartMenu = std::make_unique<ChartMenu>(*m_ui->Chart1, *m_shareChart, *m_zoom);
    connect(m_chartMenu.get(), &ChartMenu::seededStartAsked, this,
            [this](std::uint64_t seed) { platform::ErrorReport::run([&] { startWithSeed(seed); }); });
    // The other view takes the chart's place in the tab order too, where it is shown instead.
    setTabOrder(m_ui->Chart1, m_shareChart);
    setTabOrder(m_shareChart, m_ui->ProgressBar1);
    move(192, 107); // the layout file gives the size; Qt takes no position from it
    m_runTimer.setInterval(runTimerInterval);
    connect(&m_runTimer, &QTimer::timeout, this, &TForm1::showRunProgress);
    bind(m_ui->Button1, &TForm1::Button1Click);
    bind(m_ui->Button2, &TForm1::Button2Click);
    bind(m_ui->Button3, &TForm1::Button3Click);
    bind(m_ui->Button4, &TForm1::Button4Click);
    bind(m_ui->Button5, &TForm1::Button5Click);
    FormCreate();
}

// A run still going stops before the tally goes.
TForm1::~TForm1()
{
    m_run.reset();
}

// The user's clicks wait during a run; a click made by the program then waits too.
void TForm1::bind(QPushButton* button, void (TForm1::*handler)())
{
    connect(button, &QPushButton::clicked, this, [this, handler] {
        if (m_run)
            m_clickedDuringRun.push_back(handler);
        else
            platform::ErrorReport::run([&] { (this->*handler)(); });
    });
    platform::clickOnReturnKey(*button);
    // The focus stays on a button after its click: the chart's keys act from there too.
    m_chartMenu->takeKeysFrom(*button);
}

void TForm1::FormCreate()
{
    m_tally = simulation::CoinTossTally(); // CoinCount 0, no counts
}

void TForm1::Button1Click()
{
    m_tally.TossCoins();
    m_shares.follow(1, m_tally.Tally());
    m_ui->Button3->click();
    plotIfLive();
}

void TForm1::Button2Click()
{
    startWithSeed(simulation::freshSeed());
}

void TForm1::startWithSeed(std::uint64_t seed)
{
    const std::int32_t coins = platform::textToInteger(m_ui->Edit1->text());
    m_tally.start(coins, seed, headsProbabilityFromText(m_ui->Edit3->text()));
    // The experiment that ends is the one the next plots are compared with.
    if (!m_plotted.shares.empty())
        m_previous = std::exchange(m_plotted, {});
    m_shares = ShareHistory(m_tally.CoinCount());
    m_ui->Memo1->clear();
    plotIfLive();
}

void TForm1::Button3Click()
{
    // The lines tell of the counts as they are now, whatever tosses come
    // after: the slots that hold counts are copied, and the others read 0.
    const statistics::TallyView tally = countedTally(m_tally);
    auto counts = std::make_shared<const std::vector<std::uint64_t>>(tally.counts().begin(), tally.counts().end());
    m_ui->Memo1->showLines(tally.size(), [counts, first = tally.first()](std::size_t heads) {
        const std::size_t at = heads - first; // wraps below the first
        return countLine(heads, at < counts->size() ? (*counts)[at] : 0);
    });
}

void TForm1::Button4Click()
{
    const std::int32_t count = platform::textToInteger(m_ui->Edit2->text());
    // The bar refuses a maximum below its minimum, so every count below 1
    // stops here; count - 1 is kept from wrapping for the lowest count.
    m_ui->ProgressBar1->setMax(count > INT_MIN ? count - 1 : INT_MIN);
    m_ui->ProgressBar1->setMin(0);
    startRun(count);
}

void TForm1::startRun(std::int32_t count)
{
    m_run = std::make_unique<TossRun>(m_tally, count, m_chartMenu->pace(), m_shares);
    m_runInput = std::make_unique<platform::InputHold>(this, QList<QWidget*>{m_ui->Chart1, m_shareChart});
    connect(m_runInput.get(), &platform::InputHold::stopAsked, m_run.get(), &TossRun::requestStop);
    connect(m_run.get(), &TossRun::frameReady, this, &TForm1::showRunFrame);
    connect(m_run.get(), &TossRun::finished, this, &TForm1::finishRun);
    m_framePending = m_framesFailed = false;
    m_raised.reset();
    m_frameInterval = shortestFrameInterval;
    m_lastFrame = Clock::now() - m_frameInterval;
    m_chartMenu->allowStarts(false);
    m_run->start();
    m_runTimer.start();
}

void TForm1::showRunProgress()
{
    m_ui->ProgressBar1->setPosition(m_run->made() - 1);
    // The first frame, and the first after 邊丟邊畫 is turned on during a run;
    // each frame shown asks for the next.
    if (m_chartMenu->livePlot() && !m_framesFailed && !m_framePending &&
        Clock::now() - m_lastFrame >= m_frameInterval) {
        m_framePending = true;
        m_run->requestFrame();
    }
}

void TForm1::showRunFrame()
{
    m_framePending = false;
    if (!m_chartMenu->livePlot())
        return; // asked for before 邊丟邊畫 was turned off
    m_lastFrame = Clock::now();
    // One report a run: the next frame would most likely fail as this one
    // did, so none is asked for while the report is open, nor after it.
    m_framesFailed = true;
    platform::ErrorReport::run([&] {
        const TossRun::Frame& frame = m_run->frame();
        if (!frame.fits)
            throw platform::OutOfMemory();
        plotAtOnce(frame.tally(), frame.shares, raisedBar(frame.tally()));
        m_framesFailed = false;
    });
    m_frameInterval =
        std::max<Clock::duration>(shortestFrameInterval, (Clock::now() - m_lastFrame) * frameIntervalPerFrameCost);
    if (!m_framesFailed) {
        m_framePending = true;
        m_run->requestFrameAfter(m_frameInterval - (Clock::now() - m_lastFrame));
    }
}

// As a run straight through ends: the bar where the last toss left it, the
// listing refreshed; then what was clicked and typed meanwhile.
void TForm1::finishRun()
{
    m_runTimer.stop();
    const std::int32_t made = m_run->made();
    const std::exception_ptr failure = m_run->failure();
    m_shares = m_run->takeHistory();
    m_run.reset();
    m_chartMenu->allowStarts(true);
    // This run's hold, released before a click made meanwhile can start another run with a hold of its own.
    std::unique_ptr<platform::InputHold> held = std::move(m_runInput);
    m_ui->ProgressBar1->setPosition(made - 1);
    if (failure)
        platform::ErrorReport::run([&] { std::rethrow_exception(failure); });
    const bool closing = held->closeRequested();
    if (!closing) {
        m_ui->Button3->click();
        platform::ErrorReport::run([this] { plotIfLive(); });
    }
    held.reset(); // hands over the input held, or closes the window
    // One at a time: a click that starts another run leaves the rest waiting for its end.
    while (!closing && !m_run && !m_clickedDuringRun.empty()) {
        const auto handler = m_clickedDuringRun.front();
        m_clickedDuringRun.erase(m_clickedDuringRun.begin());
        platform::ErrorReport::run([&] { (this->*handler)(); });
    }
    emit runFinished();
}

void TForm1::plotIfLive()
{
    if (m_chartMenu->livePlot())
        Button5Click();
}

void TForm1::clearPlot(statistics::TallyView counts)
{
    platform::requireMemoryFor(plotBytes(counts, lawProbability(m_tally.headsProbability())));
    Series1->clear();
    m_chartMenu->showExperiment(std::nullopt);
    showLawOverlays(*m_ui->Chart1, {});
    // One more than the highest head count, so the last bar stands one unit
    // short of the axis end.
    m_ui->Chart1->setBottomAxisMaximum(static_cast<double>(counts.size()));
}

std::optional<std::size_t> TForm1::raisedBar(statistics::TallyView counts)
{
    const auto pace = m_chartMenu->pace();
    if (!pace || pace->tossesPerSecond > fastestPaceToFollow)
        return std::nullopt;
    // Only the slots that hold counts can have been raised.
    if (Series1->count() == counts.size()) {
        for (std::size_t heads = counts.first(); heads < counts.first() + counts.counts().size(); ++heads) {
            if (double(counts[heads]) != Series1->y(heads)) {
                m_raised = heads;
                m_raisedAt = Clock::now();
                break;
            }
        }
    }
    if (m_raised && Clock::now() - m_raisedAt < raisedBarMarked)
        return m_raised;
    return std::nullopt;
}

void TForm1::plotAtOnce(statistics::TallyView counts, std::span<const ShareHistory::Point> shares,
                        std::optional<std::size_t> marked)
{
    clearPlot(counts);
    const auto stored = counts.counts();
    const std::size_t zerosAfter = counts.size() - counts.first() - stored.size();
    // A raised bar holds a count, so it lies among the stored ones.
    if (marked && *marked - counts.first() < stored.size()) {
        const std::size_t at = *marked - counts.first();
        Series1->appendCounts(stored.first(at), plotRed, counts.first());
        Series1->addPoint(double(*marked), double(stored[at]), QString(), palette().color(QPalette::Highlight));
        Series1->appendCounts(stored.subspan(at + 1), plotRed, 0, zerosAfter);
    } else {
        Series1->appendCounts(stored, plotRed, counts.first(), zerosAfter);
    }
    LawOverlays law = lawOverlaysOf(counts, lawProbability(m_tally.headsProbability()));
    const std::uint64_t tosses = law.figures ? law.figures->moments.tosses : 0;
    if (law.figures)
        law.figures->seed = m_tally.seed();
    showLaw(std::move(law), shares);
    showPreviousBeside(counts, tosses);
}

void TForm1::showLaw(LawOverlays law, std::span<const ShareHistory::Point> shares)
{
    std::vector<ShareHistory::Point> points(shares.begin(), shares.end());
    std::int32_t coins = 0;
    double headsProbability = 0.5;
    if (law.figures) {
        const auto& [tosses, mean, deviation] = law.figures->moments;
        coins = std::int32_t(law.figures->coinCount);
        headsProbability = law.figures->headsProbability.value();
        if (mean && coins > 0 && (points.empty() || points.back().tosses < tosses))
            points.push_back({tosses, *mean / coins});
    }
    m_chartMenu->showShares(std::move(points), coins, headsProbability);
    m_chartMenu->showExperiment(law.figures);
    showLawOverlays(*m_ui->Chart1, std::move(law));
}

void TForm1::showPreviousBeside(statistics::TallyView counts, std::uint64_t tosses)
{
    std::vector<double> previous(m_previous.shares.size());
    std::ranges::transform(m_previous.shares, previous.begin(), [&](double share) { return share * double(tosses); });
    m_ui->Chart1->setPreviousValues(std::move(previous), m_previous.first);
    if (tosses == 0)
        return;
    const auto stored = counts.counts();
    m_plotted.first = counts.first();
    m_plotted.shares.resize(stored.size());
    std::ranges::transform(stored, m_plotted.shares.begin(),
                           [&](std::uint64_t count) { return double(count) / double(tosses); });
}

void TForm1::Button5Click()
{
    plotAtOnce(countedTally(m_tally), m_shares.points());
}
