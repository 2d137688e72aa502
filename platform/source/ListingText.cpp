#include "ListingText.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// Characters handed over at a time: large enough that a document takes
// them in few insertions, small enough to keep the pauses between them short.
constexpr qsizetype pieceLength = qsizetype{1} << 16;

} // namespace

ListingText::ListingText(ListingMemo::LineSource lines, ListingPosition from, ListingPosition to)
    : m_lines(std::move(lines))
    , m_from(from)
    , m_to(to)
{
}

std::uint64_t ListingText::estimatedLength() const
{
    const std::size_t middle = m_from.line + (m_to.line - m_from.line) / 2;
    const qsizetype longest =
        std::max({m_lines(m_from.line).size(), m_lines(middle).size(), m_lines(m_to.line).size()});
    return std::uint64_t{lineCount()} * (static_cast<std::uint64_t>(longest) + 1);
}

bool ListingText::write(const std::function<bool()>& goOn, const std::function<void(const QString&)>& take) const
{
    QString piece;
    for (std::size_t line = m_from.line;; ++line) {
        const QString text = m_lines(line);
        // A line may have changed its length since the places were taken: they stay within it.
        const qsizetype end = line == m_to.line ? std::min<qsizetype>(m_to.column, text.size()) : text.size();
        const qsizetype begin = line == m_from.line ? std::min<qsizetype>(m_from.column, end) : 0;
        piece += QStringView(text).sliced(begin, end - begin);
        if (line == m_to.line)
            break;
        piece += u'\n';
        if (piece.size() >= pieceLength) {
            take(piece);
            piece.resize(0);
            if (!goOn())
                return false;
        }
    }
    take(piece);
    return true;
}

QString ListingText::whole() const
{
    QString text;
    write([] { return true; }, [&text](const QString& piece) { text += piece; });
    return text;
}

} // namespace platform
