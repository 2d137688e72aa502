/*
 * Compares the output of csvText() byte for byte with CSV written out by hand, one small table of
 * records for each case of quoting, line ends and empty input.
 */
#include "platform/CsvText.h"

#include <QTest>

using platform::csvText;

class CsvTextTest : public QObject {
    Q_OBJECT

private slots:
    void writesRfc4180InUtf8WithAByteOrderMark_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QByteArray>("text");
        const auto row = [](const char* name, const QList<QStringList>& rows, const QByteArray& text) {
            // The mark is put in front of each expected text, so even a table without records must
            // produce these three bytes.
            QTest::newRow(name) << rows << QByteArray("\xEF\xBB\xBF") + text;
        };
        row("no records", {}, "");
        row("plain fields", {{"k", "count"}, {"0", "12"}}, "k,count\r\n0,12\r\n");
        row("the Chinese header", {{"正面數", "次數", "比例", "理論機率", "期望次數"}},
            "\xE6\xAD\xA3\xE9\x9D\xA2\xE6\x95\xB8,\xE6\xAC\xA1\xE6\x95\xB8,\xE6\xAF\x94\xE4\xBE\x8B,"
            "\xE7\x90\x86\xE8\xAB\x96\xE6\xA9\x9F\xE7\x8E\x87,\xE6\x9C\x9F\xE6\x9C\x9B\xE6\xAC\xA1\xE6\x95\xB8\r\n");
        row("a comma", {{"1,234", "5"}}, "\"1,234\",5\r\n");
        // Quotes inside a field are doubled and the field is wrapped in another pair, so a field
        // of one quote becomes four.
        row("double quotes", {{"say \"16\"", "\""}}, "\"say \"\"16\"\"\",\"\"\"\"\r\n");
        row("CR, LF and CRLF", {{"a\rb", "c\nd", "e\r\nf"}}, "\"a\rb\",\"c\nd\",\"e\r\nf\"\r\n");
        row("spaces kept as they are", {{" a ", "b c"}}, " a ,b c\r\n");
        row("empty fields", {{"", "x", ""}, {"", ""}}, ",x,\r\n,\r\n");
        // Quoted because a bare line end already stands for a record of no fields, as the next row
        // shows.
        row("a record of one empty field", {{""}}, "\"\"\r\n");
        row("a record of no fields", {{}, {"x"}}, "\r\nx\r\n");
    }

    void writesRfc4180InUtf8WithAByteOrderMark()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QByteArray, text);
        QCOMPARE(csvText(rows), text);
    }
};

QTEST_GUILESS_MAIN(CsvTextTest)
#include "CsvTextTest.moc"
