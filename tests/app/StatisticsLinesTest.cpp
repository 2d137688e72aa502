/*
 * Checks the text that tallies, chances and measured numbers are turned into. Cases come as rows:
 * a slot ending in _data declares typed columns and fills them, then Qt Test runs the slot of the
 * same name once for each row, and that slot fetches the columns by name. A tally holds at index k
 * the number of tosses that showed k heads, so n coins take n + 1 slots and the coin count is read
 * from the length. Expected strings are written out whole, which pins digits, grouping and dashes
 * as well as the values.
 */
#include "StatisticsLines.h"
#include "HeadsProbabilityText.h"
#include "NumberText.h"

#include <QTest>

#include <cstdint>
#include <vector>

class StatisticsLinesTest : public QObject {
    Q_OBJECT

private slots:
    void describesTheTallyBesideTheLaw_data()
    {
        QTest::addColumn<std::vector<std::uint64_t>>("tally");
        QTest::addColumn<QStringList>("lines");
        // Five slots mean 4 coins. The thin end slots are pooled with their neighbours, 1 + 4, 6
        // and 4 + 1, which leaves three pools and so 2 degrees of freedom.
        QTest::newRow("as the law expects")
            << std::vector<std::uint64_t>{1, 4, 6, 4, 1}
            << QStringList{"投擲次數 16", "平均數 2.0 ± 0.3（理論 2）", "標準差 1.0 ± 0.2（理論 1）",
                           "χ² = 0，自由度 2，p = 1.0", "正面機率 0.5"};
        QTest::newRow("no tosses") << std::vector<std::uint64_t>{0, 0, 0}
                                   << QStringList{"投擲次數 0", "平均數 —（理論 1）", "標準差 —（理論 0.71）", "χ² = —",
                                                  "正面機率 0.5"};
        // One toss has a mean but no spread to estimate, so the mean stands without an error and
        // the deviation is a dash.
        QTest::newRow("one toss") << std::vector<std::uint64_t>{0, 1, 0}
                                  << QStringList{"投擲次數 1", "平均數 1.00（理論 1）", "標準差 —（理論 0.71）",
                                                 "χ² = —", "正面機率 0.5"}; // too few tosses to pool
        // 1,234 tosses of 10 coins, all with 5 heads: χ² = 3,780.35 over 9 pools.
        std::vector<std::uint64_t> allFive(11, 0);
        allFive[5] = 1234;
        QTest::newRow("far from the law")
            << allFive
            << QStringList{"投擲次數 1,234", "平均數 5.00（理論 5）", "標準差 0.00（理論 1.58）",
                           "χ² = 3,780，自由度 8，p < 0.001", "正面機率 0.5"};
        QTest::newRow("no coins") << std::vector<std::uint64_t>{7}
                                  << QStringList{"投擲次數 7", "平均數 0.00（理論 0）", "標準差 0.00（理論 0）",
                                                 "χ² = —", "正面機率 0.5"};
    }

    void describesTheTallyBesideTheLaw()
    {
        QFETCH(std::vector<std::uint64_t>, tally);
        QFETCH(QStringList, lines);
        QCOMPARE(statisticsLines(lawFiguresOf(tally)), lines);
    }

    // 100 tosses of 4 coins at 1/6, counted as the law expects them to the
    // nearest toss: the law's figures are B(4, 1/6)'s, and the fit is good.
    void describesAnUnfairTallyBesideItsLaw()
    {
        // The mean is (39 + 24 + 3) / 100 = 0.66. The deviation divides by one less than the
        // tosses: (96 - 100 · 0.66²) / 99 = 0.530, whose root is 0.73; dividing by 100 would give
        // 0.72.
        const std::vector<std::uint64_t> tally{48, 39, 12, 1, 0};
        QCOMPARE(statisticsLines(lawFiguresOf(tally, {1, 6})),
                 (QStringList{"投擲次數 100", "平均數 0.66 ± 0.07（理論 0.67）", "標準差 0.73 ± 0.05（理論 0.75）",
                              "χ² = 0.00849，自由度 2，p = 1.00", "正面機率 1/6"}));
    }

    void chancesReadAsDecimalsWhereShortElseAsFractions_data()
    {
        QTest::addColumn<qulonglong>("numerator");
        QTest::addColumn<qulonglong>("denominator");
        QTest::addColumn<QString>("text");
        QTest::newRow("a half") << 1ULL << 2ULL << "0.5";
        QTest::newRow("three tenths") << 3ULL << 10ULL << "0.3";
        QTest::newRow("a sixth") << 1ULL << 6ULL << "1/6";
        QTest::newRow("a millionth") << 1ULL << 1'000'000ULL << "0.000001";
        // 1/512 ends at the ninth place and stays a decimal; 1/1024 = 0.0009765625 needs a tenth
        // and becomes a fraction.
        QTest::newRow("nine places") << 1ULL << 512ULL << "0.001953125";
        QTest::newRow("ten places") << 1ULL << 1024ULL << "1/1024";
        QTest::newRow("never") << 0ULL << 1ULL << "0";
        QTest::newRow("always") << 1ULL << 1ULL << "1";
        QTest::newRow("largest denominator") << 1ULL << 18446744073709551615ULL << "1/18446744073709551615";
    }

    void chancesReadAsDecimalsWhereShortElseAsFractions()
    {
        QFETCH(qulonglong, numerator);
        QFETCH(qulonglong, denominator);
        QFETCH(QString, text);
        QCOMPARE(probabilityText({numerator, denominator}), text);
    }

    // As many digits as the standard error makes meaningful: to its first
    // significant digit, which is shown beside.
    void measuredNumbersStopWhereTheirErrorBegins_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("a million tosses of 1 coin") << 0.500123 << 0.0005 << "0.5001 ± 0.0005";
        // To one digit 0.00096 is 0.001, so the value stops at the third place, not the fourth.
        QTest::newRow("error rounding up a digit") << 0.500123 << 0.00096 << "0.500 ± 0.001";
        QTest::newRow("error of 1.4") << 8.26 << 1.4 << "8 ± 1";
        QTest::newRow("error in the hundreds") << 500'123.0 << 290.0 << "500,100 ± 300";
        QTest::newRow("no error") << 5.0 << 0.0 << "5.00";
        QTest::newRow("a tiny error") << 0.5 << 1.2e-12 << "0.500000000000 ± 0.000000000001";
    }

    void measuredNumbersStopWhereTheirErrorBegins()
    {
        QFETCH(double, value);
        QFETCH(double, error);
        QFETCH(QString, text);
        QCOMPARE(measuredNumber(value, error), text);
    }
};

QTEST_MAIN(StatisticsLinesTest)
#include "StatisticsLinesTest.moc"
