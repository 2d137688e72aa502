#include "ChartNumber.h"

#include <QLocale>

#include <cmath>

namespace platform {
namespace {

// Beyond every count a tally can hold (2^64 is about 1.8e19), digits in full
// would make labels wider than the chart.
constexpr double largestInFull = 1e21;

} // namespace

QString formatChartNumber(double value)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (std::abs(value) >= largestInFull)
        return english.toString(value, 'e', 3);
    QString text = english.toString(value, 'f', 3);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative number rounds to zero, which has no sign.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace platform
