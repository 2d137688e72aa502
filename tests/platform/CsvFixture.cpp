// Writes a table of awkward fields as CSV (table.csv) and as JSON
// (table.json) into the folder given, for read_csv.py to read the one with
// Python's csv module and compare it with the other.

#include "platform/CsvText.h"
#include "platform/SavedFile.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: csv_fixture FOLDER\n", stderr);
        return 2;
    }
    const QList<QStringList> rows{
        {"正面數", "次數", "比例", "理論機率", "期望次數"},
        {"0", "1,234", "0.012", "1/65,536", "0.015"},
        {"1", "", "", "", ""},
        {"say \"16\"", "\"", "\"\"", "a,\"b\",c", "'single'"},
        {"two\r\nlines", "CR\ronly", "LF\nonly", " spaces ", "\t tab"},
        {""},
        {},
        {"χ² = 12.3，自由度 12", "√n/2", "🪙", "—", "end"},
    };
    QJsonArray table;
    for (const QStringList& row : rows)
        table.append(QJsonArray::fromStringList(row));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    try {
        platform::saveFile(folder + QStringLiteral("/table.csv"),
                           [&](QIODevice& device) { device.write(platform::csvText(rows)); });
        platform::saveFile(folder + QStringLiteral("/table.json"),
                           [&](QIODevice& device) { device.write(QJsonDocument(table).toJson()); });
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
