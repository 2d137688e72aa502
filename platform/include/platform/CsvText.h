#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace platform {

// A table as CSV (RFC 4180): fields separated by commas, every record ended
// by CRLF, the last too; a field holding a comma, a double quote, CR or LF
// enclosed in double quotes, its quotes doubled. UTF-8 with a byte-order
// mark, by which spreadsheet programs know to read a Chinese header as
// UTF-8. A record of one empty field is written "" so that it is not read
// as a blank line.
[[nodiscard]] QByteArray csvText(const QList<QStringList>& rows);

// The same piece by piece, for tables too large to hold twice: the mark that
// starts the text, then one record at a time, its CRLF included.
inline constexpr char csvByteOrderMark[] = "\xEF\xBB\xBF";
[[nodiscard]] QByteArray csvRecord(const QStringList& fields);

} // namespace platform
