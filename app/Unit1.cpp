#include "Unit1.h"

#include "ui_Unit1.h"

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TForm1>())
    , Series1((m_ui->setupUi(this), m_ui->Chart1->series()))
{
    move(192, 107); // the layout file gives the size; Qt takes no position from it
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    m_tally = simulation::CoinTossTally(); // CoinCount 0, no slots
}
