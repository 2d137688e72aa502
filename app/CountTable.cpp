/*
 * Turns the chart's values into rows of text fields and hands each row, header first, to a
 * callback, so that neither table gathers its own text. tabSeparated supplies a callback that
 * joins the rows into one string.
 */
#include "CountTable.h"

#include "NumberText.h"

#include "platform/AvailableMemory.h"
#include "statistics/BinomialLaw.h"

#include <array>
#include <vector>

std::uint64_t plottedCount(double y) noexcept
{
    constexpr double beyondCounts = 18446744073709551616.0; // 2^64
    // Written as a negation so that NaN, like zero and negative values, gives 0.
    if (!(y > 0))
        return 0;
    // Converting 2^64 or more to 64 bits would be undefined, so such values are capped first;
    // below that a fraction is cut off, 2.9 giving 2.
    return y >= beyondCounts ? UINT64_MAX : std::uint64_t(y);
}

void countTableLines(std::span<const double> counts, const LawFigures& figures, const TableLine& line)
{
    const statistics::BinomialLaw law = figures.law();
    const std::uint64_t tosses = figures.moments.tosses;
    // Checked before the header goes out, so a table refused for memory has sent no lines.
    platform::requireMemoryFor(counts.size() * sizeof(double));
    const std::vector<double> probabilities = law.probabilities(0, counts.size());
    line(std::array<std::string, 5>{"正面數", "次數", "比例", "理論機率", "期望次數"});
    for (std::size_t heads = 0; heads < counts.size(); ++heads) {
        const std::uint64_t count = plottedCount(counts[heads]);
        const double probability = probabilities[heads];
        line(std::array{exactNumber(std::uint64_t(heads)), exactNumber(count),
                        exactNumber(tosses > 0 ? double(count) / double(tosses) : 0.0), exactNumber(probability),
                        exactNumber(double(tosses) * probability)});
    }
}

void pointTableLines(std::span<const QPointF> points, const TableLine& line)
{
    line(std::array<std::string, 2>{"X", "Y"});
    for (const QPointF& point : points)
        line(std::array{exactNumber(point.x()), exactNumber(point.y())});
}

std::string tabSeparated(const std::function<void(const TableLine&)>& lines)
{
    std::string text;
    lines([&text](std::span<const std::string> fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text += '\t';
            text += fields[i];
        }
        text += '\n';
    });
    return text;
}
