#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <numeric>
#include <optional>

// The counts of a listing whose line k reads "k--count", k = 0, 1, ...; none
// when a line reads otherwise. An empty listing has no counts.
inline std::optional<QList<qulonglong>> parseCountListing(const QString& listing)
{
    QList<qulonglong> counts;
    if (listing.isEmpty())
        return counts;
    static const QRegularExpression line(QStringLiteral("^(\\d+)--(\\d+)$"));
    for (const QString& text : listing.split(u'\n')) {
        const auto match = line.match(text);
        if (!match.hasMatch() || match.captured(1).toLongLong() != counts.size())
            return std::nullopt;
        counts.append(match.captured(2).toULongLong());
    }
    return counts;
}

// The same, for listings that must be well formed: anything else ends the test.
inline QList<qulonglong> countsOf(const QString& listing)
{
    const auto counts = parseCountListing(listing);
    if (!counts)
        qFatal("not a listing of counts: '%s'", qPrintable(listing.left(200)));
    return *counts;
}

inline qulonglong sum(const QList<qulonglong>& counts)
{
    return std::accumulate(counts.begin(), counts.end(), qulonglong{0});
}
