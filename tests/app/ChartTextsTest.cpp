/*
 * Checks the texts that the chart's figures are turned into: tables to copy, statistics, tooltips
 * for a bar or a range, and seeds read from typed text. Tests mostly start from a tally whose
 * index is the number of heads and whose value is the number of tosses with that result, so a
 * tally of n + 1 entries stands for n coins. The tally goes through lawFiguresOf, and for a range
 * through rangeOfTally too, before a formatting function makes the text that is compared with a
 * literal. Expected numbers come from the binomial law, worked out independently of the code under
 * test.
 */
#include "BarDescription.h"
#include "CountTable.h"
#include "NumberText.h"
#include "RangeDescription.h"
#include "RangeFigures.h"
#include "SeedText.h"
#include "StatisticsTable.h"

#include "platform/InvalidInput.h"

#include <QTest>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

// The range's figures for the tally's tosses that fell in it.
RangeFigures rangeOfTally(const std::vector<std::uint64_t>& tally, statistics::Fraction chance, int first, int last)
{
    // Both ends of the range count, hence the + 1 on the end iterator; first and last must be
    // valid indexes with first ≤ last. The 64-bit start value sets the type of the sum, which a
    // plain 0 would make an int. For {1, 4, 6, 4, 1} with 1 to 3 this gives 4 + 6 + 4 = 14.
    const std::uint64_t count = std::accumulate(tally.begin() + first, tally.begin() + last + 1, std::uint64_t{0});
    return rangeFiguresOf(lawFiguresOf(tally, chance), first, last, count);
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot named with _data first to fill the
// table for the test of the same name, which then runs once per row. Renaming one of a pair
// without the other separates the test from its rows.
class ChartTextsTest : public QObject {
    Q_OBJECT

private slots:
    void countTableGivesEveryHeadsCountExactly_data()
    {
        // The column's name and type must match the QFETCH in the test, and rows stream their
        // values in the order the columns were added.
        QTest::addColumn<std::vector<std::uint64_t>>("tally");
        QTest::addColumn<QString>("table");
        QTest::newRow("as the law expects") << std::vector<std::uint64_t>{1, 4, 6, 4, 1}
                                            << "正面數\t次數\t比例\t理論機率\t期望次數\n"
                                               "0\t1\t0.0625\t0.0625\t1\n1\t4\t0.25\t0.25\t4\n2\t6\t0.375\t0.375\t6\n"
                                               "3\t4\t0.25\t0.25\t4\n4\t1\t0.0625\t0.0625\t1\n";
        // Three tosses of one coin expect 3 · 0.5 = 1.5 of each result, so the expected count may
        // be fractional while the count is whole.
        QTest::newRow("one coin") << std::vector<std::uint64_t>{3, 0}
                                  << "正面數\t次數\t比例\t理論機率\t期望次數\n0\t3\t1\t0.5\t1.5\n1\t0\t0\t0.5\t1.5\n";
        // With nothing tossed the share is written as 0 rather than as the result of 0/0, while
        // the law's chances 1/4, 1/2, 1/4 still stand.
        QTest::newRow("no tosses") << std::vector<std::uint64_t>{0, 0, 0}
                                   << "正面數\t次數\t比例\t理論機率\t期望次數\n"
                                      "0\t0\t0\t0.25\t0\n1\t0\t0\t0.5\t0\n2\t0\t0\t0.25\t0\n";
        QTest::newRow("a million tosses") << std::vector<std::uint64_t>{500'000, 500'000}
                                          << "正面數\t次數\t比例\t理論機率\t期望次數\n"
                                             "0\t500000\t0.5\t0.5\t500000\n1\t500000\t0.5\t0.5\t500000\n";
        // A single entry means zero coins: no heads is then certain, so both the share and the
        // chance are 1 and all 7 tosses are expected there.
        QTest::newRow("no coins") << std::vector<std::uint64_t>{7}
                                  << "正面數\t次數\t比例\t理論機率\t期望次數\n0\t7\t1\t1\t7\n";
        // Thirds: the shortest text that reads back as the same double.
        QTest::newRow("thirds") << std::vector<std::uint64_t>{1, 2}
                                << "正面數\t次數\t比例\t理論機率\t期望次數\n"
                                   "0\t1\t0.3333333333333333\t0.5\t1.5\n1\t2\t0.6666666666666666\t0.5\t1.5\n";
    }

    void countTableGivesEveryHeadsCountExactly()
    {
        QFETCH(std::vector<std::uint64_t>, tally);
        QFETCH(QString, table);
        // The table takes its counts as doubles, apart from the figures; whole numbers up to 2^53
        // convert without loss, far above the counts used here.
        const std::vector<double> counts(tally.begin(), tally.end());
        // No chance is given, and the expected tables hold the fair coin's values, so this also
        // pins the default of one half.
        const LawFigures figures = lawFiguresOf(tally);
        // The lambda receives the sink for lines from tabSeparated and hands it on, so the same
        // table code can serve other outputs than tab-separated text.
        const std::string text = tabSeparated([&](const TableLine& line) { countTableLines(counts, figures, line); });
        QCOMPARE(QString::fromStdString(text), table);
    }

    void pointTableGivesXAndY()
    {
        // The points mix whole, fractional and negative values; 0.1 has no exact binary form, so
        // it must come out as its shortest text and not with trailing noise digits.
        const std::vector<QPointF> points{{0, 628}, {1, 0.1}, {2.5, -3}};
        QCOMPARE(QString::fromStdString(tabSeparated([&](const TableLine& line) { pointTableLines(points, line); })),
                 QStringLiteral("X\tY\n0\t628\n1\t0.1\n2.5\t-3\n"));
    }

    // Plain decimals for other programs, shortest that reads back the same,
    // with an exponent only from 17 integer digits on.
    void copiedNumbersHaveNoExponentBelowSeventeenDigits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("a round count") << 500'000.0 << "500000";
        QTest::newRow("negative") << -2.5e5 << "-250000";
        // Doubles of this size lie 2 apart, so this is the last one below 1e16 and, with the next
        // row, pins both sides of the switch to an exponent.
        QTest::newRow("sixteen digits") << 9'999'999'999'999'998.0 << "9999999999999998";
        QTest::newRow("seventeen digits") << 1e16 << "1e+16";
        QTest::newRow("small") << 1.5e-7 << "0.00000015";
        // The smallest positive double: its only digit stands at the 324th decimal place, after
        // 323 zeros, so a fixed buffer or digit limit would show here.
        QTest::newRow("smallest") << 5e-324 << "0." + QString(323, '0') + "5";
        QTest::newRow("zero") << 0.0 << "0";
    }

    void copiedNumbersHaveNoExponentBelowSeventeenDigits()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(exactNumber(value)), text);
    }

    void statisticsTableGivesEachFigureBesideTheLaws_data()
    {
        QTest::addColumn<std::vector<std::uint64_t>>("tally");
        QTest::addColumn<QString>("table");
        // The squared deviations from the mean 2 sum to 4 + 4 + 0 + 4 + 4 = 16, and √(16/15) =
        // 1.0327955589886446 divides by tosses − 1, while the law has √(4 · 1/4) = 1. Two degrees
        // of freedom, not the four of five separate counts, mean that χ² is taken over pooled
        // counts.
        QTest::newRow("as the law expects")
            << std::vector<std::uint64_t>{1, 4, 6, 4, 1}
            << "投擲次數\t16\n平均數\t2\t理論\t2\n標準差\t1.0327955589886446\t理論\t1\nχ²\t0\t自由度\t2\tp\t1\n"
               "正面機率\t0.5\n";
        // Figures that need tosses become a dash, but the law's need only the number of coins: for
        // two, the mean is 1 and the deviation √(2 · 1/4) = 0.7071067811865476.
        QTest::newRow("no tosses") << std::vector<std::uint64_t>{0, 0, 0}
                                   << "投擲次數\t0\n平均數\t—\t理論\t1\n標準差\t—\t理論\t0.7071067811865476\n"
                                      "χ²\t—\t自由度\t—\tp\t—\n正面機率\t0.5\n";
    }

    void statisticsTableGivesEachFigureBesideTheLaws()
    {
        QFETCH(std::vector<std::uint64_t>, tally);
        QFETCH(QString, table);
        QCOMPARE(QString::fromStdString(statisticsTable(lawFiguresOf(tally))), table);
    }

    // The seed closes the table where it is known, ungrouped, as it is typed to replay the tally.
    void statisticsTableEndsWithTheSeed()
    {
        LawFigures figures = lawFiguresOf(std::vector<std::uint64_t>{1, 4, 6, 4, 1});
        // The largest 64-bit value, 2^64 − 1: a path through a signed integer or a double would
        // change its digits.
        figures.seed = 18'446'744'073'709'551'615U;
        QVERIFY(
            QString::fromStdString(statisticsTable(figures)).endsWith("正面機率\t0.5\n種子\t18446744073709551615\n"));
    }

    void seedsAreUnsigned64BitDecimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qulonglong>("seed"); // of an accepted text
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << 0ULL << true;
        // White space is dropped at the ends only, tabs included; the row with a space between
        // digits is refused.
        QTest::newRow("spaces around") << " 42\t" << 42ULL << true;
        QTest::newRow("the largest") << "18446744073709551615" << 18'446'744'073'709'551'615ULL << true;
        QTest::newRow("leading zeros") << "007" << 7ULL << true;
        // 2^64 must be refused, not wrapped round to 0. The seed column of refused rows is just a
        // filler.
        QTest::newRow("one past the largest") << "18446744073709551616" << 0ULL << false;
        QTest::newRow("negative") << "-1" << 0ULL << false;
        QTest::newRow("signed") << "+1" << 0ULL << false;
        QTest::newRow("hexadecimal") << "0x10" << 0ULL << false;
        QTest::newRow("a fraction") << "1.5" << 0ULL << false;
        QTest::newRow("grouped") << "1 000" << 0ULL << false;
        QTest::newRow("empty") << "" << 0ULL << false;
        // The literal is split because \0 followed directly by 2 would be read as one octal
        // escape. The explicit length 3 keeps the text from ending at the NUL, which would leave a
        // valid "4".
        QTest::newRow("a NUL inside") << QString::fromUtf8("4\0"
                                                           "2",
                                                           3)
                                      << 0ULL << false;
    }

    void seedsAreUnsigned64BitDecimals()
    {
        QFETCH(QString, text);
        QFETCH(qulonglong, seed);
        QFETCH(bool, accepted);
        try {
            QCOMPARE(qulonglong(seedFromText(text)), seed);
            // Catches a refused text that comes back as a seed after all: a result of 0 would
            // match the filler and pass the comparison above.
            QVERIFY(accepted);
        } catch (const platform::InvalidInput& refusal) {
            // The exception is right only for a row marked as refused; its message must quote the
            // text as typed, before any trimming.
            QVERIFY(!accepted);
            QCOMPARE(refusal.message(),
                     "'" + text + "' is not a valid seed: give a whole number from 0 to 18446744073709551615");
        }
    }

    // With an unfair coin the tooltip's exact fraction is the law's, not C(n, k) / 2^n.
    void barDescriptionGivesTheExactChanceOfAnUnfairCoin()
    {
        // Five entries mean 4 coins, and no heads at a chance of 1/6 has (5/6)^4 = 625/1,296 ≈
        // 0.482253; a fair coin would give 1/16.
        const LawFigures figures = lawFiguresOf(std::vector<std::uint64_t>{48, 39, 12, 1, 0}, {1, 6});
        const QString description = barDescription(figures, 0, 48);
        QVERIFY2(description.contains("理論機率 625/1,296 ≈ 0.482253"), qPrintable(description));
    }

    // The fraction keeps 2^n as its denominator and is not reduced, so 6/16 does not become 3/8.
    // Decimals are rounded to six significant digits and z to two places.
    void barDescriptionTellsOfTheBarBesideTheLaw_data()
    {
        QTest::addColumn<std::vector<std::uint64_t>>("tally");
        QTest::addColumn<int>("heads");
        QTest::addColumn<QString>("description");
        QTest::newRow("as expected") << std::vector<std::uint64_t>{1, 4, 6, 4, 1} << 2
                                     << "正面數 2\n次數 6\n比例 37.5%\n理論機率 6/16 ≈ 0.375\n期望次數 6\nz = 0.00";
        // 1,000 tosses of 16 coins, 300 of them with 8 heads where 196.4 were expected.
        std::vector<std::uint64_t> peak(17, 0);
        peak[8] = 300;
        // These tosses only bring the total to 1,000; the bars described are 8 and 0.
        peak[7] = 700;
        // z is the distance from the expected count in binomial standard deviations: (300 −
        // 196.381) / √(196.381 · (1 − 0.196381)) = 103.619 / 12.5625 ≈ 8.25.
        QTest::newRow("too many") << peak << 8
                                  << "正面數 8\n次數 300\n比例 30%\n理論機率 12,870/65,536 ≈ 0.196381\n"
                                     "期望次數 196.381\nz = 8.25";
        // An empty bar still has a z: −0.0152588 / √0.0152588 ≈ −0.12. Six significant digits of
        // so small a chance are written with an exponent, unlike in the copied tables.
        QTest::newRow("far tail") << peak << 0
                                  << "正面數 0\n次數 0\n比例 0%\n理論機率 1/65,536 ≈ 1.52588E-05\n"
                                     "期望次數 0.0152588\nz = -0.12";
        // Here the share is a dash, where the count table writes 0; z is a dash too, as its
        // deviation would be 0.
        QTest::newRow("no tosses") << std::vector<std::uint64_t>{0, 0} << 1
                                   << "正面數 1\n次數 0\n比例 —\n理論機率 1/2 ≈ 0.5\n期望次數 0\nz = —";
        // Beyond 63 coins C(n, k) / 2^n no longer fits in 64 bits: the decimal alone.
        std::vector<std::uint64_t> many(101, 0);
        // A single toss makes the expected count equal the chance, 0.0795892, and z = (1 −
        // 0.0795892) / √(0.0795892 · 0.9204108) ≈ 3.40.
        many[50] = 1;
        QTest::newRow("100 coins") << many << 50
                                   << "正面數 50\n次數 1\n比例 100%\n理論機率 0.0795892\n期望次數 0.0795892\nz = 3.40";
    }

    void barDescriptionTellsOfTheBarBesideTheLaw()
    {
        QFETCH(std::vector<std::uint64_t>, tally);
        QFETCH(int, heads);
        QFETCH(QString, description);
        // The bar's count is passed separately from the figures, so the test must pick it from the
        // same index as heads.
        QCOMPARE(barDescription(lawFiguresOf(tally), heads, tally[std::size_t(heads)]), description);
    }

    // A range whose ends are equal is titled with one number, "2" and not "2–2". The normal
    // approximation widens the range by one half at both ends, so even a single bar has an area.
    void rangeDescriptionTellsOfTheRangeBesideTheLaw_data()
    {
        QTest::addColumn<std::vector<std::uint64_t>>("tally");
        QTest::addColumn<qulonglong>("chanceNumerator"); // of heads
        QTest::addColumn<qulonglong>("chanceDenominator");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("description");
        const std::vector<std::uint64_t> asExpected{1, 4, 6, 4, 1};
        // 4 fair coins, 16 tosses: 1 to 3 heads take 4 + 6 + 4 = 14 of them (87.5%), P = 14/16 = 0.875,
        // E = 16 · 0.875 = 14; N(2, 1) gives Φ(3.5 − 2) − Φ(0.5 − 2) = 2Φ(1.5) − 1 = 0.8663855974622838.
        QTest::newRow("4 coins, 1–3 heads") << asExpected << 1ULL << 2ULL << 1 << 3
                                            << QStringList{"正面數 1–3", "次數 14（87.5%）", "理論機率 14/16 ≈ 0.875",
                                                           "期望次數 14", "常態近似 0.866386"};
        // One bar: P = 6/16 = 0.375, 2Φ(0.5) − 1 = 0.38292492254802624.
        QTest::newRow("one bar") << asExpected << 1ULL << 2ULL << 2 << 2
                                 << QStringList{"正面數 2", "次數 6（37.5%）", "理論機率 6/16 ≈ 0.375", "期望次數 6",
                                                "常態近似 0.382925"};
        // Only the share and the expected count depend on the tosses; the chance and its normal
        // approximation match those of the first row.
        QTest::newRow("no tosses") << std::vector<std::uint64_t>(5, 0) << 1ULL << 2ULL << 1 << 3
                                   << QStringList{"正面數 1–3", "次數 0（—）", "理論機率 14/16 ≈ 0.875", "期望次數 0",
                                                  "常態近似 0.866386"};
        // 3 coins, heads at 1/6, 200 tosses: 1 or 2 heads take 72 + 7 = 79 (39.5%);
        // P = (3 · 1 · 5² + 3 · 1² · 5)/6³ = (75 + 15)/216 = 0.41666..., E = 200 · 90/216 = 83.333...;
        // N(0.5, 5/12) gives Φ((2.5 − 0.5)/√(5/12)) − Φ((0.5 − 0.5)/√(5/12)) = Φ(3.09839) − 0.5 = 0.4990271131531304.
        QTest::newRow("unfair: heads at 1/6")
            << std::vector<std::uint64_t>{120, 72, 7, 1} << 1ULL << 6ULL << 1 << 2
            << QStringList{"正面數 1–2", "次數 79（39.5%）", "理論機率 90/216 ≈ 0.416667", "期望次數 83.3333",
                           "常態近似 0.499027"};
        // One coin, a million tosses, grouped: P = 1/2, E = 500,000; N(0.5, 0.25) gives Φ(2) − Φ(0) =
        // 0.4772498680518208.
        QTest::newRow("grouped") << std::vector<std::uint64_t>{600'000, 400'000} << 1ULL << 2ULL << 1 << 1
                                 << QStringList{"正面數 1", "次數 400,000（40%）", "理論機率 1/2 ≈ 0.5",
                                                "期望次數 500,000", "常態近似 0.47725"};
        // Beyond 63 coins the fractions no longer fit in 64 bits: the decimal alone. P(45 ≤ X ≤ 55) for 100
        // coins = Σ C(100, k)/2^100 = 0.7287469759261652; N(50, 25) gives 2Φ(1.1) − 1 = 0.7286678781072347.
        std::vector<std::uint64_t> many(101, 0);
        // The one toss lies inside 45 to 55, so the share is 100% and the expected count equals
        // the probability.
        many[50] = 1;
        QTest::newRow("100 coins") << many << 1ULL << 2ULL << 45 << 55
                                   << QStringList{"正面數 45–55", "次數 1（100%）", "理論機率 0.728747",
                                                  "期望次數 0.728747", "常態近似 0.728668"};
    }

    void rangeDescriptionTellsOfTheRangeBesideTheLaw()
    {
        QFETCH(std::vector<std::uint64_t>, tally);
        QFETCH(qulonglong, chanceNumerator);
        QFETCH(qulonglong, chanceDenominator);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, description);
        // The description comes as a list of lines, compared in order, and the braces build the
        // chance of heads from its two columns.
        QCOMPARE(rangeDescription(rangeOfTally(tally, {chanceNumerator, chanceDenominator}, first, last)), description);
    }

    // The statistics end with the range's lines where one is chosen, each
    // number reading back as the figure it tells of.
    void statisticsTableEndsWithTheChosenRange_data()
    {
        QTest::addColumn<std::vector<std::uint64_t>>("tally");
        QTest::addColumn<qulonglong>("chanceNumerator");
        QTest::addColumn<qulonglong>("chanceDenominator");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("range");   // the lines up to the probability's
        QTest::addColumn<double>("expected"); // the exact values, as worked out above
        QTest::addColumn<double>("normal");
        QTest::newRow("4 coins, 1–3 heads")
            << std::vector<std::uint64_t>{1, 4, 6, 4, 1} << 1ULL << 2ULL << 1 << 3 << "範圍\t1\t3\n範圍次數\t14\n"
            << 14.0 << 0.8663855974622838;
        // The expected count is kept as a formula because 83.333... has no short exact literal;
        // the test divides it by the 200 tosses to get the probability back.
        QTest::newRow("unfair: heads at 1/6")
            << std::vector<std::uint64_t>{120, 72, 7, 1} << 1ULL << 6ULL << 1 << 2 << "範圍\t1\t2\n範圍次數\t79\n"
            << 200.0 * 90 / 216 << 0.4990271131531304;
    }

    void statisticsTableEndsWithTheChosenRange()
    {
        QFETCH(std::vector<std::uint64_t>, tally);
        QFETCH(qulonglong, chanceNumerator);
        QFETCH(qulonglong, chanceDenominator);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, range);
        QFETCH(double, expected);
        QFETCH(double, normal);
        const statistics::Fraction chance{chanceNumerator, chanceDenominator};
        const LawFigures figures = lawFiguresOf(tally, chance);
        const RangeFigures figuresOfRange = rangeOfTally(tally, chance, first, last);
        // The table without a range serves as the reference for the one with it.
        const QString without = QString::fromStdString(statisticsTable(figures));
        const QString with = QString::fromStdString(statisticsTable(figures, figuresOfRange));
        // Choosing a range may only append lines: everything before them has to stay as it was,
        // which also lets the rest be cut off by length.
        QVERIFY(with.startsWith(without));
        QVERIFY(with.mid(without.size()).startsWith(range));
        // What remains is three lines, and splitting after their final line break leaves an empty
        // fourth piece. Checking the size first keeps the indexing below within bounds.
        const QStringList lines = with.mid(without.size() + range.size()).split(u'\n');
        QCOMPARE(lines.size(), 4); // and the last line's end
        // Pairs the label of a line with two values: the one worked out by hand and the one
        // rangeFiguresOf gave. The order must be that of the lines in the table.
        const struct {
            const char* name;
            double exact;
            double given;
        } numbers[] = {{"範圍理論機率", expected / double(figures.moments.tosses), figuresOfRange.probability},
                       {"範圍期望次數", expected, figuresOfRange.expectedCount},
                       {"範圍常態近似", normal, figuresOfRange.normalApproximation}};
        for (int line = 0; line < 3; ++line) {
            const QStringList fields = lines[line].split(u'\t');
            QCOMPARE(fields.size(), 2);
            QCOMPARE(fields[0], QString::fromUtf8(numbers[line].name));
            QCOMPARE(fields[1].toDouble(), numbers[line].given); // every digit kept
            // The tolerance is relative, about 8.3e-11 for 83.333..., since the hand-worked value
            // and the computed one may round differently. It relies on exact being positive; at
            // zero it would demand equality.
            QVERIFY2(std::abs(numbers[line].given - numbers[line].exact) <= 1e-12 * numbers[line].exact,
                     qPrintable(fields[1]));
        }
        QCOMPARE(lines[3], QString());
    }
};

// Supplies main, which creates the application object and runs the slots. The .moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ChartTextsTest)
#include "ChartTextsTest.moc"
