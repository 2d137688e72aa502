#include "Unit1.h"

#include "ChartMenu.h"
#include "LawOverlays.h"
#include "ui_Unit1.h"

#include "platform/AvailableMemory.h"
#include "platform/ErrorReport.h"
#include "platform/IntegerText.h"
#include "platform/LongCommand.h"
#include "platform/ReturnKeyClick.h"

#include <chrono>
#include <climits>
#include <future>

namespace {

// What a chart point costs: its count and its expected count (where the law's is not 0), and a share of each
// one's index of maxima.
constexpr std::uint64_t bytesPerPlottedPoint = 17;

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
    m_chartMenu = std::make_unique<ChartMenu>(*m_ui->Chart1);
    move(192, 107); // the layout file gives the size; Qt takes no position from it
    bind(m_ui->Button1, &TForm1::Button1Click);
    bind(m_ui->Button2, &TForm1::Button2Click);
    bind(m_ui->Button3, &TForm1::Button3Click);
    bind(m_ui->Button4, &TForm1::Button4Click);
    bind(m_ui->Button5, &TForm1::Button5Click);
    FormCreate();
}

// The listing reads the tally, which goes before the controls do.
TForm1::~TForm1()
{
    m_ui->Memo1->clear();
}

void TForm1::bind(QPushButton* button, void (TForm1::*handler)())
{
    connect(button, &QPushButton::clicked, this,
            [this, handler] { platform::ErrorReport::run([&] { (this->*handler)(); }); });
    platform::clickOnReturnKey(*button);
}

void TForm1::FormCreate()
{
    m_tally = simulation::CoinTossTally(); // CoinCount 0, no counts
}

void TForm1::Button1Click()
{
    m_tally.TossCoins();
    m_ui->Button3->click();
}

void TForm1::Button2Click()
{
    m_tally.start(platform::textToInteger(m_ui->Edit1->text()));
    m_ui->Memo1->clear();
}

void TForm1::Button3Click()
{
    // The counts stay where they are until the next start, which empties the memo.
    const auto counts = m_tally.Tally();
    m_ui->Memo1->showLines(counts.size(), [counts](std::size_t heads) { return countLine(heads, counts[heads]); });
}

void TForm1::Button4Click()
{
    const std::int32_t count = platform::textToInteger(m_ui->Edit2->text());
    // The bar refuses a maximum below its minimum, so every count below 1
    // stops here; count - 1 is kept from wrapping for the lowest count.
    m_ui->ProgressBar1->setMax(count > INT_MIN ? count - 1 : INT_MIN);
    m_ui->ProgressBar1->setMin(0);
    tossShowingProgress(count);
    m_ui->Button3->click();
}

void TForm1::tossShowingProgress(std::int32_t count)
{
    platform::LongCommand command(this);
    const std::int32_t made = m_tally.tossRepeatedly(count, [&](std::int32_t tossesMade) {
        if (command.paintDue()) {
            m_ui->ProgressBar1->setPosition(tossesMade - 1);
            command.keepResponsive();
        }
        return !command.stopRequested();
    });
    m_ui->ProgressBar1->setPosition(made - 1);
}

void TForm1::Button5Click()
{
    const auto counts = m_tally.Tally();
    platform::requireMemoryFor(counts.size() * bytesPerPlottedPoint);
    Series1->clear();
    // The old bars' law goes with them.
    m_chartMenu->showExperiment(std::nullopt);
    showLawOverlays(*m_ui->Chart1, {});
    // One more than the highest head count, so the last bar stands one unit
    // short of the axis end.
    m_ui->Chart1->bottomAxis().setMaximum(static_cast<double>(counts.size()));
    // Half a billion points take seconds: the window stays painted meanwhile.
    platform::LongCommand command(this);
    Series1->appendCounts(counts, QColor(255, 0, 0), [&] {
        if (command.paintDue())
            command.keepResponsive();
    });
    // Reading half a billion slots for the statistics takes seconds: they
    // are worked out on another thread while the window paints. Input is
    // held meanwhile, so the tally stays as it is.
    auto overlays = std::async(std::launch::async, lawOverlaysOf, counts);
    while (overlays.wait_for(std::chrono::milliseconds(16)) != std::future_status::ready)
        command.keepResponsive();
    LawOverlays law = overlays.get();
    m_chartMenu->showExperiment(law.figures);
    showLawOverlays(*m_ui->Chart1, std::move(law));
}
