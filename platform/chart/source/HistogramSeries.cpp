#include "chart/HistogramSeries.h"

#include "BlockMaxima.h"
#include "LargeBlockAllocator.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Colour runs and labels are both sorted by their `first` member, an index.
template <typename Entries>
auto firstAtOrAfter(Entries& entries, std::size_t index)
{
    return std::lower_bound(entries.begin(), entries.end(), index,
                            [](const auto& entry, std::size_t i) { return entry.first < i; });
}

// For a point inserted at `index`: the entries from there on move up by one.
// Returns the first of them.
template <typename Entries>
auto shiftFrom(Entries& entries, std::size_t index)
{
    const auto at = firstAtOrAfter(entries, index);
    for (auto entry = at; entry != entries.end(); ++entry)
        ++entry->first;
    return at;
}

// The sum of counts too large for 64 bits: their halves of at most 32 bits,
// summed apart over a piece of at most 2^20 counts, cannot overflow.
double exactSum(std::span<const std::uint64_t> counts)
{
    std::uint64_t lowHalves = 0;
    std::uint64_t highHalves = 0;
    for (const std::uint64_t count : counts) {
        lowHalves += count & 0xFFFF'FFFFU;
        highHalves += count >> 32;
    }
    return std::ldexp(static_cast<double>(highHalves), 32) + static_cast<double>(lowHalves);
}

} // namespace

// Points to draw: X and Y in their own arrays, so that drawing reads only what
// it needs. While every X is its point's index (as in a plot of counts), X is
// not stored at all: 8 bytes a point. The zeros before the stored points and
// after them are only counted, while every X is the index.
struct HistogramSeries::Points {
    // Points from `first` up to the next run take `color`.
    struct ColorRun {
        std::size_t first;
        QColor color;
    };

    std::vector<double, LargeBlockAllocator<double>> x; // empty while X is the index
    std::vector<double, LargeBlockAllocator<double>> y;
    std::size_t zerosBefore = 0;                         // points of Y 0 before y's
    std::size_t zerosAfter = 0;                          // points of Y 0 after them; none while y is empty
    std::vector<ColorRun> colorRuns;                     // the first starts at 0; neighbours differ
    std::vector<std::pair<std::size_t, QString>> labels; // by index, none empty
    BlockMaxima maxima;
    // Of the Y values; crossed (infinity, -infinity) while there is none.
    double lowestY = std::numeric_limits<double>::infinity();
    double highestY = -std::numeric_limits<double>::infinity();
    double lowestPositiveY = std::numeric_limits<double>::infinity();
    double totalY = 0;

    [[nodiscard]] std::size_t count() const noexcept { return zerosBefore + y.size() + zerosAfter; }
    [[nodiscard]] bool xIsIndex() const noexcept { return x.size() < y.size() || y.empty(); }
    [[nodiscard]] double xAt(std::size_t index) const { return xIsIndex() ? double(index) : x[index]; }
    [[nodiscard]] double yAt(std::size_t index) const;
    void addZeros(std::size_t count);
    void storeZeros();
    void storeZerosAfter();
    void storeX();
    void append(double pointX, double pointY, const QString& label, const QColor& color);
    void insert(double pointX, double pointY, const QString& label, const QColor& color);
    void insertColor(std::size_t index, const QColor& color);
    void insertLabel(std::size_t index, const QString& label);
};

HistogramSeries::HistogramSeries(std::function<void()> changed)
    : m_changed(std::move(changed))
    , m_points(std::make_unique<Points>())
{
}

HistogramSeries::~HistogramSeries() = default;

void HistogramSeries::setSeriesColor(const QColor& color)
{
    m_seriesColor = color;
    m_changed();
}

void HistogramSeries::clear()
{
    // The vectors keep their capacity: a plot clears and refills them.
    Points& points = *m_points;
    points.x.clear();
    points.y.clear();
    points.zerosBefore = points.zerosAfter = 0;
    points.colorRuns.clear();
    points.labels.clear();
    points.maxima.clear();
    points.lowestY = std::numeric_limits<double>::infinity();
    points.highestY = -std::numeric_limits<double>::infinity();
    points.lowestPositiveY = std::numeric_limits<double>::infinity();
    points.totalY = 0;
    m_changed();
}

void HistogramSeries::addPoint(double x, double y, const QString& label, const QColor& color)
{
    // A point off every scale could be neither drawn nor given a range.
    if (!std::isfinite(x) || !std::isfinite(y))
        throw std::invalid_argument("A point's X and Y must be finite numbers");
    Points& points = *m_points;
    points.lowestY = std::min(points.lowestY, y);
    points.highestY = std::max(points.highestY, y);
    if (y > 0)
        points.lowestPositiveY = std::min(points.lowestPositiveY, y);
    points.totalY += y;
    if (points.count() == 0 || x >= points.xAt(points.count() - 1))
        points.append(x, y, label, color);
    else
        points.insert(x, y, label, color);
    m_changed();
}

void HistogramSeries::appendCounts(std::span<const std::uint64_t> counts, const QColor& color, std::size_t zerosBefore,
                                   std::size_t zerosAfter)
{
    Points& points = *m_points;
    if (!points.xIsIndex()) {
        // Rare enough to take the general way, which keeps X in order.
        const auto add = [&](double y) { addPoint(double(points.count()), y, QString(), color); };
        for (std::size_t zero = 0; zero < zerosBefore; ++zero)
            add(0);
        for (const std::uint64_t count : counts)
            add(static_cast<double>(count));
        for (std::size_t zero = 0; zero < zerosAfter; ++zero)
            add(0);
        return;
    }
    if (zerosBefore + counts.size() + zerosAfter != 0 &&
        (points.colorRuns.empty() || points.colorRuns.back().color != color))
        points.colorRuns.push_back({points.count(), color});
    points.addZeros(zerosBefore);
    if (!counts.empty()) {
        points.storeZerosAfter();
        const std::size_t total = points.y.size() + counts.size();
        // A larger plot before would otherwise keep its memory for good.
        if (points.y.empty() && points.y.capacity() > 2 * total)
            points.y = {};
        points.y.reserve(total);
    }
    // In pieces of at most 2^20 counts, whose sums fit in 64 bits.
    constexpr std::size_t piece = std::size_t{1} << 20;
    for (std::size_t first = 0; first < counts.size(); first += piece) {
        const auto part = counts.subspan(first, std::min(piece, counts.size() - first));
        const std::size_t begin = points.y.size();
        points.y.resize(begin + part.size());
        double* y = points.y.data() + begin;
        std::uint64_t lowest = part.front();
        std::uint64_t highest = part.front();
        // 0 - 1 wraps to the largest count, so the least count - 1 skips the zeros.
        std::uint64_t lowestPositiveLess1 = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t sum = 0; // modulo 2^64
        for (std::size_t i = 0; i < part.size(); ++i) {
            const std::uint64_t count = part[i];
            y[i] = static_cast<double>(count);
            lowest = std::min(lowest, count);
            highest = std::max(highest, count);
            lowestPositiveLess1 = std::min(lowestPositiveLess1, count - 1);
            sum += count;
        }
        points.lowestY = std::min(points.lowestY, static_cast<double>(lowest));
        points.highestY = std::max(points.highestY, static_cast<double>(highest));
        if (lowestPositiveLess1 != std::numeric_limits<std::uint64_t>::max())
            points.lowestPositiveY = std::min(points.lowestPositiveY, static_cast<double>(lowestPositiveLess1 + 1));
        // With counts below 2^44, far above any tally's in practice, a piece's sum fits in 64
        // bits; it is kept in the loop, where it costs next to nothing, and redone only beyond.
        const bool sumFits = highest <= std::numeric_limits<std::uint64_t>::max() / piece;
        points.totalY += sumFits ? static_cast<double>(sum) : exactSum(part);
        points.maxima.appended(points.y, begin);
    }
    points.addZeros(zerosAfter);
    m_changed();
}

std::size_t HistogramSeries::count() const noexcept
{
    return m_points->count();
}

double HistogramSeries::x(std::size_t index) const
{
    return m_points->xAt(index);
}

double HistogramSeries::y(std::size_t index) const
{
    return m_points->yAt(index);
}

QColor HistogramSeries::color(std::size_t index) const
{
    const QColor& color = std::prev(firstAtOrAfter(m_points->colorRuns, index + 1))->color;
    return color.isValid() ? color : m_seriesColor;
}

QString HistogramSeries::label(std::size_t index) const
{
    const auto at = firstAtOrAfter(m_points->labels, index);
    return at != m_points->labels.end() && at->first == index ? at->second : QString();
}

std::size_t HistogramSeries::highestIndex(std::size_t first, std::size_t last) const
{
    const Points& points = *m_points;
    // The stored points of the range, between the zeros.
    const std::size_t storedEnd = points.zerosBefore + points.y.size();
    const std::size_t begin = std::clamp(first, points.zerosBefore, storedEnd);
    const std::size_t end = std::clamp(last, points.zerosBefore, storedEnd);
    if (begin == end)
        return first;
    const std::size_t highest =
        points.zerosBefore + points.maxima.highest(points.y, begin - points.zerosBefore, end - points.zerosBefore);
    const double value = points.y[highest - points.zerosBefore];
    if (first < begin && value <= 0)
        return first;
    return value < 0 && end < last ? end : highest;
}

double HistogramSeries::lowestY() const noexcept
{
    return m_points->lowestY <= m_points->highestY ? m_points->lowestY : 0;
}

double HistogramSeries::highestY() const noexcept
{
    return m_points->lowestY <= m_points->highestY ? m_points->highestY : 0;
}

double HistogramSeries::lowestPositiveY() const noexcept
{
    return std::isfinite(m_points->lowestPositiveY) ? m_points->lowestPositiveY : 0;
}

double HistogramSeries::totalY() const noexcept
{
    return m_points->totalY;
}

double HistogramSeries::sumY(std::size_t first, std::size_t last) const
{
    const Points& points = *m_points;
    const std::size_t storedEnd = points.zerosBefore + points.y.size();
    const std::size_t begin = std::clamp(first, points.zerosBefore, storedEnd) - points.zerosBefore;
    const std::size_t end = std::clamp(last, points.zerosBefore, storedEnd) - points.zerosBefore;
    return std::accumulate(points.y.begin() + std::ptrdiff_t(begin), points.y.begin() + std::ptrdiff_t(end), 0.0);
}

std::size_t HistogramSeries::memoryBytes() const noexcept
{
    const Points& points = *m_points;
    std::size_t labels = points.labels.capacity() * sizeof(std::pair<std::size_t, QString>);
    for (const auto& entry : points.labels)
        labels += static_cast<std::size_t>(entry.second.capacity()) * sizeof(QChar);
    return (points.x.capacity() + points.y.capacity()) * sizeof(double) +
        points.colorRuns.capacity() * sizeof(Points::ColorRun) + labels + points.maxima.memoryBytes();
}

double HistogramSeries::Points::yAt(std::size_t index) const
{
    const std::size_t stored = index - zerosBefore; // wraps for the zeros before
    return stored < y.size() ? y[stored] : 0;
}

void HistogramSeries::Points::addZeros(std::size_t count)
{
    if (count == 0)
        return;
    (y.empty() ? zerosBefore : zerosAfter) += count;
    lowestY = std::min(lowestY, 0.0);
    highestY = std::max(highestY, 0.0);
}

// The zeros become stored points, as a point out of order needs.
void HistogramSeries::Points::storeZeros()
{
    if (zerosBefore > 0) {
        y.insert(y.begin(), zerosBefore, 0.0);
        zerosBefore = 0;
        maxima.rebuild(y);
    }
    storeZerosAfter();
}

// As a point appended after them needs.
void HistogramSeries::Points::storeZerosAfter()
{
    if (zerosAfter > 0) {
        const std::size_t from = y.size();
        y.resize(from + zerosAfter, 0.0);
        zerosAfter = 0;
        maxima.appended(y, from);
    }
}

// The X values become stored once one is not its index.
void HistogramSeries::Points::storeX()
{
    if (!xIsIndex())
        return;
    storeZeros();
    x.resize(y.size());
    std::iota(x.begin(), x.end(), 0.0);
}

void HistogramSeries::Points::append(double pointX, double pointY, const QString& label, const QColor& color)
{
    if (!xIsIndex() || pointX != double(count())) {
        storeX();
        x.push_back(pointX);
    }
    storeZerosAfter();
    y.push_back(pointY);
    maxima.appended(y, y.size() - 1);
    const std::size_t index = count() - 1;
    if (colorRuns.empty() || colorRuns.back().color != color)
        colorRuns.push_back({index, color});
    if (!label.isEmpty())
        labels.emplace_back(index, label);
}

void HistogramSeries::Points::insert(double pointX, double pointY, const QString& label, const QColor& color)
{
    storeX(); // the zeros too
    const auto at = std::upper_bound(x.begin(), x.end(), pointX);
    const auto index = static_cast<std::size_t>(at - x.begin());
    x.insert(at, pointX);
    y.insert(y.begin() + std::ptrdiff_t(index), pointY);
    maxima.rebuild(y);
    insertColor(index, color);
    insertLabel(index, label);
}

// The point now at `index` was inserted before others: the runs after it move
// up by one, and a run it splits continues after it.
void HistogramSeries::Points::insertColor(std::size_t index, const QColor& color)
{
    const auto at = shiftFrom(colorRuns, index);
    // Runs start at 0, so a run continuing past the new point has one before `at`.
    const bool continues = index + 1 < y.size() && (at == colorRuns.end() || at->first != index + 1);
    const std::vector<ColorRun> inserted = continues
        ? std::vector<ColorRun>{{index, color}, {index + 1, std::prev(at)->color}}
        : std::vector<ColorRun>{{index, color}};
    const auto position = static_cast<std::size_t>(at - colorRuns.begin());
    colorRuns.insert(at, inserted.begin(), inserted.end());
    // Neighbours of one colour become one run.
    std::size_t run = std::max<std::size_t>(position, 1);
    std::size_t end = position + inserted.size() + 1;
    while (run < std::min(end, colorRuns.size())) {
        if (colorRuns[run].color == colorRuns[run - 1].color) {
            colorRuns.erase(colorRuns.begin() + std::ptrdiff_t(run));
            --end;
        } else {
            ++run;
        }
    }
}

void HistogramSeries::Points::insertLabel(std::size_t index, const QString& label)
{
    const auto at = shiftFrom(labels, index);
    if (!label.isEmpty())
        labels.insert(at, {index, label});
}

} // namespace platform
