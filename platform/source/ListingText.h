#pragma once

#include "ListingPosition.h"
#include "platform/ListingMemo.h"

#include <cstdint>
#include <functional>

namespace platform {

// The text of a listing between two places, its lines joined by "\n" as
// QPlainTextEdit copies them, made line by line as it is written out.
class ListingText {
public:
    ListingText(ListingMemo::LineSource lines, ListingPosition from, ListingPosition to);

    [[nodiscard]] std::size_t lineCount() const noexcept { return m_to.line - m_from.line + 1; }
    // About how many characters it holds: every line as long as the longest
    // of its first, middle and last, which for a tally is its widest.
    [[nodiscard]] std::uint64_t estimatedLength() const;
    // Hands the text to `take` in pieces, asking `goOn` after each whether to
    // go on; whether it was written whole.
    bool write(const std::function<bool()>& goOn, const std::function<void(const QString&)>& take) const;
    // The whole text at once, for a short one.
    [[nodiscard]] QString whole() const;

private:
    ListingMemo::LineSource m_lines;
    ListingPosition m_from;
    ListingPosition m_to;
};

} // namespace platform
