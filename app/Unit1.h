#pragma once

#include "ShareHistory.h"

#include "simulation/CoinTossTally.h"
#include "statistics/TallyView.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class ChartMenu;
struct LawOverlays;
class TossRun;

class QPushButton;
namespace Ui {
class TForm1;
}
namespace platform {
class HistogramSeries;
class InputHold;
class ShareChart;
class WindowZoom;
} // namespace platform

// The main window, Form1: the controls of its layout file (Unit1.ui) in their
// declared order, then the experiment they drive, and the commands of its
// five buttons, numbered in the order the user is meant to follow.
class TForm1 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool runInProgress READ runInProgress NOTIFY runFinished)

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Whether a run of "2.連續丟" is going on; it ends with runFinished().
    [[nodiscard]] bool runInProgress() const noexcept { return m_run != nullptr; }

signals:
    // A run has ended: its tosses are listed, and the input held during it is on its way.
    void runFinished();

private:
    void Button1Click(); // "2.丟銅板": toss once, then show the counts
    void Button2Click(); // "1.起始": start an experiment with Edit1's coin count
    // As "1.起始", with a chosen seed: the same coin count and seed give the same tallies.
    void startWithSeed(std::uint64_t seed);
    void FormCreate();
    void Button3Click(); // "3.次數顯示": list the counts
    void Button4Click(); // "2.連續丟": toss Edit2's number of times, then show the counts
    void Button5Click(); // "4.繪圖": plot the counts

    // Runs the handler when the button is clicked, or pressed with Return
    // while it has the focus; a failure goes to the error report.
    void bind(QPushButton* button, void (TForm1::*handler)());
    // Tosses `count` times on a thread of its own with the progress bar
    // following; Esc stops. The window takes input meanwhile: the chart's at
    // once, the rest after the run.
    void startRun(std::int32_t count);
    void showRunProgress();
    void showRunFrame();
    void finishRun();
    // As "4.繪圖" plots, from the slots that may hold counts, so that half a
    // billion slots cost no more than a few thousand. The marked bar, if
    // any, stands in the highlight colour.
    void plotAtOnce(statistics::TallyView counts, std::span<const ShareHistory::Point> shares,
                    std::optional<std::size_t> marked = std::nullopt);
    // The law's figures (or none, for the stored points) to the chart's menu,
    // and the history of the share of heads, with the plotted tally's own point.
    void showLaw(LawOverlays law, std::span<const ShareHistory::Point> shares);
    // At a pace slow enough to follow single tosses: the bar the last toss
    // raised, for a moment after it.
    [[nodiscard]] std::optional<std::size_t> raisedBar(statistics::TallyView counts);
    // The previous experiment's shares outlined at this plot's tosses; this
    // plot's shares kept for the next experiment, where it has tosses.
    void showPreviousBeside(statistics::TallyView counts, std::uint64_t tosses);
    // The old bars and their law go; the bottom axis ends one past the last head count.
    void clearPlot(statistics::TallyView counts);
    // With the live plot on, the tally as "4.繪圖" would show it.
    void plotIfLive();

    std::unique_ptr<Ui::TForm1> m_ui;             // Button1 ... Chart1, ProgressBar1
    platform::HistogramSeries* Series1 = nullptr; // Chart1's, once the layout is made
    simulation::CoinTossTally m_tally;            // CoinCount and Tally
    ShareHistory m_shares;                        // the share of heads since the start, at chosen toss counts
    platform::ShareChart* m_shareChart = nullptr; // the chart's law-of-large-numbers view, in Chart1's place
    platform::WindowZoom* m_zoom = nullptr;       // the window's content scaled for a classroom
    std::unique_ptr<ChartMenu> m_chartMenu;       // Chart1's, telling of the plotted tally

    // A plot's share of the tosses at each head count from `first` on.
    struct PlottedShares {
        std::size_t first = 0;
        std::vector<double> shares;
    };
    PlottedShares m_plotted;  // of the last plot with tosses
    PlottedShares m_previous; // of the previous experiment's last plot, outlined beside the bars

    // While a run goes on: the run, which owns the tally until it ends, the
    // input held for afterwards, buttons clicked by the program meanwhile,
    // and the timer that shows progress and asks for the live plot's frames.
    std::unique_ptr<TossRun> m_run;
    std::unique_ptr<platform::InputHold> m_runInput;
    std::vector<void (TForm1::*)()> m_clickedDuringRun;
    QTimer m_runTimer;
    bool m_framePending = false;
    bool m_framesFailed = false; // a frame failed: no more in this run
    std::chrono::steady_clock::time_point m_lastFrame;
    std::chrono::steady_clock::duration m_frameInterval{};
    std::optional<std::size_t> m_raised; // the bar the last toss raised, at a slow pace
    std::chrono::steady_clock::time_point m_raisedAt;
};
