#pragma once

#include "simulation/CoinTossTally.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TForm1;
}
namespace platform {
class HistogramSeries;
}

// The main window, Form1: the controls of its layout file (Unit1.ui) in their
// declared order, then the experiment they drive.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TForm1> m_ui; // Button1 ... Chart1, ProgressBar1
    platform::HistogramSeries& Series1;
    simulation::CoinTossTally m_tally; // CoinCount and Tally
};
