/*
 * Builds CSV bytes in memory: csvText starts with the byte-order mark and appends what csvRecord
 * returns for each row, so a caller writing records itself must write the mark first.
 */
#include "platform/CsvText.h"

#include <algorithm>

namespace platform {
namespace {

bool needsQuotes(const QString& field)
{
    return std::any_of(field.begin(), field.end(),
                       [](QChar c) { return c == u',' || c == u'"' || c == u'\r' || c == u'\n'; });
}

void appendField(QByteArray& text, const QString& field)
{
    if (!needsQuotes(field)) {
        text += field.toUtf8();
        return;
    }
    text += '"';
    // The replacement changes the string it is called on, so it works on a copy; a"b comes out as
    // "a""b".
    text += QString(field).replace(u'"', QStringLiteral("\"\"")).toUtf8();
    text += '"';
}

} // namespace

QByteArray csvText(const QList<QStringList>& rows)
{
    QByteArray text(csvByteOrderMark);
    for (const QStringList& row : rows)
        text += csvRecord(row);
    return text;
}

QByteArray csvRecord(const QStringList& fields)
{
    QByteArray text;
    if (fields.size() == 1 && fields.front().isEmpty())
        text += "\"\"";
    for (qsizetype column = 0; column < fields.size(); ++column) {
        if (column > 0)
            text += ',';
        appendField(text, fields[column]);
    }
    text += "\r\n";
    return text;
}

} // namespace platform
