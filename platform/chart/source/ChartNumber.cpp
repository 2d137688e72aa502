#include "ChartNumber.h"

#include <QLocale>

namespace platform {

QString formatChartNumber(double value)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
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
