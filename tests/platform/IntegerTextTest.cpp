/*
 * Checks which texts textToInteger reads as an int and which it refuses, one table for each.
 * Leading spaces, one sign and then decimal digits, or hex digits after $, x or 0x, are read; the
 * refused texts must throw std::invalid_argument with the text quoted unchanged. Nothing here
 * needs an application object, so the main function makes none.
 */
#include "platform/IntegerText.h"

#include <QTest>

#include <stdexcept>

class IntegerTextTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheAcceptedForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        const auto row = [](const char* text, int value) { QTest::newRow(text) << QString::fromUtf8(text) << value; };
        row("16", 16);
        row("0", 0);
        row("007", 7);
        row("   42", 42);
        row("+5", 5);
        row("-5", -5);
        row("2147483647", 2147483647);
        row("-2147483648", std::numeric_limits<int>::min());
        row("+0", 0);
        row("-0", 0);
        row("$10", 16);
        row("x1f", 31);
        row("X1F", 31);
        row("0x1a", 26);
        row("0XaB", 171);
        row("$7FFFFFFF", 2147483647);
        // Hex digits give a 32-bit pattern, not a magnitude: $80000000 is the lowest int and
        // $FFFFFFFF is -1.
        row("$80000000", std::numeric_limits<int>::min());
        row("$FFFFFFFF", -1);
        // The sign negates the pattern's value: -(-1) is 1, while the lowest int has no positive
        // partner and stays itself.
        row("-$FFFFFFFF", 1);
        row("-$80000000", std::numeric_limits<int>::min());
        // Nine digits are fine here, since leading zeros add nothing; $100000000 needs a 33rd bit
        // and is refused.
        row("$000000001", 1);
        row("  -0x10", -16);
    }

    void readsTheAcceptedForms()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(platform::textToInteger(text), value);
    }

    void refusesEveryOtherText_data()
    {
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, const QString& text) { QTest::newRow(name) << text; };
        row("empty", "");
        row("spaces only", "   ");
        row("sign only", "-");
        row("two signs", "--5");
        row("prefix only", "$");
        row("0x only", "0x");
        row("sign and prefix only", "-x");
        row("trailing space", "16 ");
        row("leading tab", "\t16");
        row("decimal point", "1.5");
        row("letters", "abc");
        row("hex digits without prefix", "1F");
        // Decimal numbers do not wrap as hex ones do: one step beyond either end of int is
        // refused.
        row("decimal above the range", "2147483648");
        row("decimal below the range", "-2147483649");
        row("hex above 32 bits", "$100000000");
        row("sign after prefix", "$-1");
        row("space after sign", "- 5");
        // Unicode counts these as digits too, but just the ASCII ones are accepted.
        row("full-width digits", QStringLiteral("１６"));
        row("Chinese", QStringLiteral("十六"));
        row("exponent", "1e3");
        row("thousands separator", "1,000");
    }

    void refusesEveryOtherText()
    {
        QFETCH(QString, text);
        try {
            (void)platform::textToInteger(text);
            QFAIL("the text was accepted");
        } catch (const std::invalid_argument& error) {
            // Decoding what() as UTF-8 lets the rows with Chinese and full-width characters
            // compare exactly.
            QCOMPARE(QString::fromUtf8(error.what()), "'" + text + "' is not a valid integer value");
        }
    }
};

QTEST_APPLESS_MAIN(IntegerTextTest)
#include "IntegerTextTest.moc"
