#pragma once

#include "simulation/CoinTossTally.h"

#include <QWidget>

#include <memory>

class ChartMenu;

class QPushButton;
namespace Ui {
class TForm1;
}
namespace platform {
class HistogramSeries;
}

// The main window, Form1: the controls of its layout file (Unit1.ui) in their
// declared order, then the experiment they drive, and the commands of its
// five buttons, numbered in the order the user is meant to follow.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

private:
    void Button1Click(); // "2.丟銅板": toss once, then show the counts
    void Button2Click(); // "1.起始": start an experiment with Edit1's coin count
    void FormCreate();
    void Button3Click(); // "3.次數顯示": list the counts
    void Button4Click(); // "2.連續丟": toss Edit2's number of times, then show the counts
    void Button5Click(); // "4.繪圖": plot the counts

    // Runs the handler when the button is clicked, or pressed with Return
    // while it has the focus; a failure goes to the error report.
    void bind(QPushButton* button, void (TForm1::*handler)());
    // Tosses `count` times with the progress bar following; Esc stops.
    void tossShowingProgress(std::int32_t count);

    std::unique_ptr<Ui::TForm1> m_ui;             // Button1 ... Chart1, ProgressBar1
    platform::HistogramSeries* Series1 = nullptr; // Chart1's, once the layout is made
    simulation::CoinTossTally m_tally;            // CoinCount and Tally
    std::unique_ptr<ChartMenu> m_chartMenu;       // Chart1's, telling of the plotted tally
};
