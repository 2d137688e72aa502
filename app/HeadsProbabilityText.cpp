/*
 * Takes a chance of heads from typed text to the simulation's fraction, on to the law's, and back
 * to text, in integers throughout so that the shown value is never rounded.
 */
#include "HeadsProbabilityText.h"

#include "platform/InvalidInput.h"
#include "simulation/ProbabilityText.h"

simulation::HeadsProbability headsProbabilityFromText(const QString& text)
{
    if (const auto p = simulation::probabilityFromText(text.toStdString()))
        return *p;
    throw platform::InvalidInput(
        QStringLiteral("'%1' is not a valid probability: give a number from 0 to 1, such as 0.3, 1/6 or 30%")
            .arg(text));
}

statistics::Fraction lawProbability(simulation::HeadsProbability p) noexcept
{
    return {p.numerator, p.denominator};
}

QString probabilityText(statistics::Fraction p)
{
    // Up to nine decimal places the decimal reads better than the fraction;
    // it is exact where the denominator divides 10^9.
    constexpr std::uint64_t billion = 1'000'000'000;
    // Zero is tested first because the remainder by it is undefined. 8 divides 10^9, so 1/8 goes
    // on as a decimal; 6 does not, so 1/6 stays a fraction.
    if (p.denominator == 0 || billion % p.denominator != 0)
        return QStringLiteral("%1/%2").arg(p.numerator).arg(p.denominator);
    const std::uint64_t billionths = p.numerator * (billion / p.denominator); // at most 10^9: a ≤ b
    // Padding to nine digits keeps the leading zeros: 1/1000000 is 1000 billionths, "0.000001000",
    // trimmed to "0.000001".
    QString text = QStringLiteral("%1.%2").arg(billionths / billion).arg(billionths % billion, 9, 10, QLatin1Char('0'));
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
