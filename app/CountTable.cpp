#include "CountTable.h"

#include "NumberText.h"

#include "chart/HistogramSeries.h"
#include "statistics/BinomialLaw.h"

#include <vector>

namespace {

class TableWriter {
public:
    TableWriter(TableFormat format, std::size_t lines)
        : m_format(format)
    {
        m_text.reserve(lines * largestTableLine / 2);
    }

    template <typename... Fields>
    void line(const std::string& first, const Fields&... rest)
    {
        m_text += first;
        ((m_text += m_format.separator, m_text += rest), ...);
        m_text += m_format.lineEnd;
    }

    [[nodiscard]] std::string text() && { return std::move(m_text); }

private:
    TableFormat m_format;
    std::string m_text;
};

// Counts were plotted as doubles: exact up to 2^53, far beyond any tally made so far.
std::uint64_t countOf(double y)
{
    constexpr double beyondCounts = 18446744073709551616.0; // 2^64
    return y >= beyondCounts ? UINT64_MAX : std::uint64_t(y);
}

} // namespace

std::string countTable(std::span<const double> counts, const LawFigures& figures, TableFormat format)
{
    const statistics::BinomialLaw law(figures.coinCount);
    const std::uint64_t tosses = figures.moments.tosses;
    const std::vector<double> probabilities = law.probabilities(0, counts.size());
    TableWriter table(format, counts.size() + 1);
    table.line("正面數", "次數", "比例", "理論機率", "期望次數");
    for (std::size_t heads = 0; heads < counts.size(); ++heads) {
        const std::uint64_t count = countOf(counts[heads]);
        const double probability = probabilities[heads];
        table.line(exactNumber(std::uint64_t(heads)), exactNumber(count),
                   exactNumber(tosses > 0 ? double(count) / double(tosses) : 0.0), exactNumber(probability),
                   exactNumber(double(tosses) * probability));
    }
    return std::move(table).text();
}

std::string pointTable(const platform::HistogramSeries& series, TableFormat format)
{
    TableWriter table(format, series.count() + 1);
    table.line("X", "Y");
    for (std::size_t index = 0; index < series.count(); ++index)
        table.line(exactNumber(series.x(index)), exactNumber(series.y(index)));
    return std::move(table).text();
}
