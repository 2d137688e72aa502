#include "VirtualListing.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// The stretch of the selection on a line of `length` characters, as
// QPlainTextEdit::paintEvent hands it to a block's layout: starting before
// the line when the selection starts above it, ending past its end of line
// when the selection goes on below it.
std::optional<QTextLayout::FormatRange> selectionOn(std::size_t line, int length, ListingPosition start,
                                                    ListingPosition end)
{
    if (line < start.line || line > end.line)
        return std::nullopt;
    const int from = start.line < line ? -1 : start.column;
    const int to = end.line > line ? length + 1 : end.column;
    if (to <= 0 || from > length || to <= from)
        return std::nullopt;
    QTextLayout::FormatRange range;
    range.start = from;
    range.length = to - from;
    return range;
}

// A column kept within its line, whose text may have changed since the
// column was taken (a tally's counts go on growing while it is listed).
int within(const QTextLayout& layout, int column)
{
    return std::clamp(column, 0, static_cast<int>(layout.text().size()));
}

// The characters at which QTextCursor ends a word.
bool isWordSeparator(QChar character)
{
    return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(character);
}

} // namespace

VirtualListing::VirtualListing(std::size_t count, ListingMemo::LineSource lineAt)
    : m_count(count)
    , m_lineAt(std::move(lineAt))
{
}

VirtualListing::~VirtualListing() = default;

void VirtualListing::fit(const ListingGeometry& geometry, int viewportHeight)
{
    m_geometry = geometry;
    m_viewportHeight = viewportHeight;
}

ListingPosition VirtualListing::end() const
{
    return {m_count - 1, static_cast<int>(line(m_count - 1).size())};
}

VirtualListing::Block VirtualListing::block(std::size_t line) const
{
    auto layout = m_geometry->layOut(m_lineAt(line));
    const qreal height = m_geometry->blockHeight(*layout, line + 1 == m_count);
    return {std::move(layout), height};
}

qreal VirtualListing::topMargin() const
{
    return m_top == 0 ? m_geometry->margin() : 0;
}

qreal VirtualListing::blockY(std::size_t line) const
{
    qreal y = topMargin();
    for (std::size_t above = m_top; above < line; ++above)
        y += block(above).height;
    for (std::size_t below = m_top; below > line;)
        y -= block(--below).height;
    return y;
}

std::optional<qreal> VirtualListing::blockYInView(std::size_t line) const
{
    if (line < m_top)
        return std::nullopt;
    qreal y = topMargin();
    for (std::size_t above = m_top; above < line && y < m_viewportHeight; ++above)
        y += block(above).height;
    if (y >= m_viewportHeight)
        return std::nullopt;
    return y;
}

qreal VirtualListing::rowY(ListingPosition position) const
{
    const Block here = block(position.line);
    return blockY(position.line) + here.layout->lineForTextPosition(within(*here.layout, position.column)).y();
}

// As QPlainTextEditPrivate::adjustScrollbars counts the lines that fit above
// the last one; a line that does not fit whole does not count.
int VirtualListing::linesFittingAtTheEnd() const
{
    const qreal visible = m_viewportHeight - m_geometry->margin() - 1;
    qreal y = 0;
    int lines = 0;
    for (std::size_t line = m_count; line-- > 0;) {
        y += block(line).height;
        if (y > visible)
            break;
        ++lines;
    }
    return lines;
}

// As QPlainTextEditPrivate::ensureVisible does it without centring.
std::size_t VirtualListing::topShowing(ListingPosition position) const
{
    if (position.line < m_top)
        return position.line;
    const auto y = blockYInView(position.line);
    if (!y)
        return topShowingAtTheBottom(position);
    const Block here = block(position.line);
    const QTextLine row = here.layout->lineForTextPosition(within(*here.layout, position.column));
    if (*y + row.naturalTextRect().bottom() >= m_viewportHeight)
        return topShowingAtTheBottom(position);
    return m_top;
}

std::size_t VirtualListing::topShowingAtTheBottom(ListingPosition position) const
{
    const Block here = block(position.line);
    qreal height = here.layout->lineForTextPosition(within(*here.layout, position.column)).naturalTextRect().bottom();
    std::size_t line = position.line;
    std::size_t below = line;
    while (height < m_viewportHeight && line > 0) {
        below = line;
        height += block(--line).height;
    }
    // A first line that would not fit whole, with the margin above the first block, is left out.
    if (height + (line == 0 ? m_geometry->margin() : 0) > m_viewportHeight)
        line = below;
    return line;
}

// As QPlainTextEditControl::hitTest finds the place under a point.
ListingPosition VirtualListing::positionAt(QPointF point) const
{
    std::size_t line = m_top;
    qreal y = topMargin();
    Block here = block(line);
    while (line + 1 < m_count && y + here.height <= point.y()) {
        y += here.height;
        here = block(++line);
    }
    while (line > 0 && y > point.y()) {
        here = block(--line);
        y -= here.height;
    }
    const QPointF inBlock = point - QPointF(0, y);
    int column = 0;
    for (int index = 0; index < here.layout->lineCount(); ++index) {
        const QTextLine row = here.layout->lineAt(index);
        const QRectF rect = row.naturalTextRect();
        if (rect.top() > inBlock.y()) {
            column = std::min(column, row.textStart());
        } else if (rect.bottom() <= inBlock.y()) {
            column = std::max(column, row.textStart() + row.textLength());
        } else {
            column = row.xToCursor(inBlock.x());
            break;
        }
    }
    return {line, column};
}

QRectF VirtualListing::cursorRect() const
{
    const auto y = blockYInView(m_position.line);
    if (!y)
        return {};
    const Block here = block(m_position.line);
    const int column = within(*here.layout, m_position.column);
    const QTextLine row = here.layout->lineForTextPosition(column);
    return {row.cursorToX(column), *y + row.y(), 1, row.height()};
}

// As QPlainTextEdit::paintEvent draws the blocks in view.
void VirtualListing::paint(QPainter& painter, const QRect& exposed, const Look& look) const
{
    painter.setPen(look.text);
    const ListingPosition start = selectionStart();
    const ListingPosition end = selectionEnd();
    QPointF offset(0, topMargin());
    for (std::size_t line = m_top; line < m_count && offset.y() <= m_viewportHeight; ++line) {
        const Block here = block(line);
        if (offset.y() + here.height >= exposed.top() && offset.y() <= exposed.bottom()) {
            QList<QTextLayout::FormatRange> selections;
            if (auto range = selectionOn(line, static_cast<int>(here.layout->text().size()), start, end)) {
                range->format = look.selection;
                selections.append(*range);
            }
            here.layout->draw(&painter, offset, selections, exposed);
            if (look.cursorShown && line == m_position.line)
                here.layout->drawCursor(&painter, offset, m_position.column, look.cursorWidth);
        }
        offset.ry() += here.height;
    }
}

bool VirtualListing::onFirstRow() const
{
    const Block here = block(m_position.line);
    return m_position.line == 0 &&
        here.layout->lineForTextPosition(within(*here.layout, m_position.column)).lineNumber() == 0;
}

bool VirtualListing::onLastRow() const
{
    const Block here = block(m_position.line);
    return m_position.line + 1 == m_count &&
        here.layout->lineForTextPosition(within(*here.layout, m_position.column)).lineNumber() ==
        here.layout->lineCount() - 1;
}

void VirtualListing::setPosition(ListingPosition position, bool keepAnchor)
{
    m_position = position;
    if (!keepAnchor)
        m_anchor = position;
    m_x.reset();
    m_pageY.reset();
}

void VirtualListing::selectAll()
{
    setPosition({}, false);
    setPosition(end(), true);
}

// As QTextCursor selects the word under it: from the start of the word, or
// of the run of separators, to its end, short of the spaces after it.
void VirtualListing::selectWordAt(ListingPosition position)
{
    const Block here = block(position.line);
    const QString& text = here.layout->text();
    const int length = static_cast<int>(text.size());
    int start = within(*here.layout, position.column);
    setPosition({position.line, start}, false);
    if (length == 0)
        return;
    const bool endsAtASeparator = text.at(length - 1).isSpace() || isWordSeparator(text.at(length - 1));
    if (start > 0 && !(start == length && endsAtASeparator))
        start = here.layout->previousCursorPosition(start < length ? start + 1 : start, QTextLayout::SkipWords);
    int end = start;
    if (end < length && isWordSeparator(text.at(end))) {
        while (end < length && isWordSeparator(text.at(end)))
            ++end;
    } else {
        while (end < length && !text.at(end).isSpace() && !isWordSeparator(text.at(end)))
            ++end;
    }
    setPosition({position.line, start}, false);
    setPosition({position.line, end}, true);
}

bool VirtualListing::move(QTextCursor::MoveOperation operation, bool keepAnchor)
{
    const bool vertical = operation == QTextCursor::Up || operation == QTextCursor::Down;
    if (vertical && !m_x)
        m_x = xOf(m_position);
    const auto to = target(operation);
    if (!to)
        return false;
    const bool moved = *to != m_position;
    m_position = *to;
    if (!keepAnchor)
        m_anchor = m_position;
    if (!vertical)
        m_x.reset();
    m_pageY.reset();
    return moved;
}

qreal VirtualListing::xOf(ListingPosition position) const
{
    const Block here = block(position.line);
    const int column = within(*here.layout, position.column);
    return here.layout->lineForTextPosition(column).cursorToX(column);
}

// Where a move takes the cursor, as QTextCursorPrivate::movePosition finds
// it; none where QTextCursor refuses the move and keeps the anchor too.
std::optional<ListingPosition> VirtualListing::target(QTextCursor::MoveOperation operation) const
{
    switch (operation) {
    case QTextCursor::Start: return ListingPosition{};
    case QTextCursor::End: return end();
    case QTextCursor::StartOfBlock: return ListingPosition{m_position.line, 0};
    case QTextCursor::EndOfBlock:
        return ListingPosition{m_position.line, static_cast<int>(line(m_position.line).size())};
    case QTextCursor::StartOfLine:
    case QTextCursor::EndOfLine: {
        const Block here = block(m_position.line);
        const QTextLine row = here.layout->lineForTextPosition(within(*here.layout, m_position.column));
        if (operation == QTextCursor::StartOfLine)
            return ListingPosition{m_position.line, row.textStart()};
        int column = row.textStart() + row.textLength();
        // A wrapped row ends before the space it was broken at.
        if (row.textLength() > 0 && row.lineNumber() < here.layout->lineCount() - 1 &&
            here.layout->text().at(column - 1).isSpace())
            --column;
        return ListingPosition{m_position.line, column};
    }
    case QTextCursor::Left:
    case QTextCursor::PreviousCharacter: return stepped(m_position, false, QTextLayout::SkipCharacters);
    case QTextCursor::Right:
    case QTextCursor::NextCharacter: return stepped(m_position, true, QTextLayout::SkipCharacters);
    case QTextCursor::WordLeft:
    case QTextCursor::PreviousWord: return stepped(m_position, false, QTextLayout::SkipWords);
    case QTextCursor::WordRight:
    case QTextCursor::NextWord: return stepped(m_position, true, QTextLayout::SkipWords);
    case QTextCursor::Up: return rowStep(false);
    case QTextCursor::Down: return rowStep(true);
    default: return std::nullopt;
    }
}

// Within a line as its layout steps; from a line's end to the next line's
// start and back, as the document's end of block is one position.
ListingPosition VirtualListing::stepped(ListingPosition from, bool forward, QTextLayout::CursorMode mode) const
{
    const Block here = block(from.line);
    const int length = static_cast<int>(here.layout->text().size());
    const int column = within(*here.layout, from.column);
    if (forward) {
        if (column < length)
            return {from.line, here.layout->nextCursorPosition(column, mode)};
        return from.line + 1 < m_count ? ListingPosition{from.line + 1, 0} : ListingPosition{from.line, column};
    }
    if (column > 0)
        return {from.line, here.layout->previousCursorPosition(column, mode)};
    return from.line > 0 ? ListingPosition{from.line - 1, static_cast<int>(line(from.line - 1).size())}
                         : ListingPosition{from.line, column};
}

// To the row above or below, at the x kept for moves up and down.
std::optional<ListingPosition> VirtualListing::rowStep(bool down) const
{
    const Block here = block(m_position.line);
    std::size_t line = m_position.line;
    int row = here.layout->lineForTextPosition(within(*here.layout, m_position.column)).lineNumber() + (down ? 1 : -1);
    Block other;
    const QTextLayout* layout = here.layout.get();
    if (row < 0) {
        if (line == 0)
            return std::nullopt;
        other = block(--line);
        layout = other.layout.get();
        row = layout->lineCount() - 1;
    } else if (row >= layout->lineCount()) {
        if (line + 1 == m_count)
            return std::nullopt;
        other = block(++line);
        layout = other.layout.get();
        row = 0;
    }
    return ListingPosition{line, layout->lineAt(row).xToCursor(*m_x)};
}

void VirtualListing::moveWhile(QTextCursor::MoveOperation operation, bool keepAnchor,
                               const std::function<bool()>& further)
{
    while (move(operation, keepAnchor) && further()) { }
}

// As QPlainTextEditPrivate::pageUpDown pages the view: on to the first line
// that is not wholly in view.
std::optional<std::size_t> VirtualListing::nextPageTop() const
{
    const qreal visibleBottom = m_viewportHeight - topMargin();
    std::size_t line = m_top;
    qreal height = 0;
    qreal blockHeight = block(line).height;
    while (height + blockHeight <= visibleBottom) {
        if (line + 1 == m_count)
            return std::nullopt;
        height += blockHeight;
        blockHeight = block(++line).height;
    }
    return line;
}

// Back to the first line wholly in view a page above.
std::size_t VirtualListing::previousPageTop() const
{
    const qreal visibleTop = -topMargin() - m_viewportHeight;
    std::size_t line = m_top;
    qreal height = 0;
    while (height >= visibleTop && line > 0)
        height -= block(--line).height;
    const Block first = block(line);
    int row = 0;
    while (row < first.layout->lineCount() && first.layout->lineAt(row).naturalTextRect().top() < visibleTop - height)
        ++row;
    if (row == first.layout->lineCount() && line + 1 < m_count && line + 1 != m_top)
        ++line;
    return line;
}

// The cursor follows a page move, row by row, to the height it had in view.
void VirtualListing::pageDown(bool keepAnchor, std::size_t lastTop)
{
    m_top = std::min(topShowing(m_position), lastTop);
    const qreal cursorY = m_pageY.value_or(rowY(m_position));
    qreal lastY = cursorY;
    if (const auto next = nextPageTop())
        m_top = std::min(*next, lastTop);
    else
        lastY = m_viewportHeight - topMargin(); // the last line is in view: the cursor goes to it
    moveWhile(QTextCursor::Down, keepAnchor, [&] { return rowY(m_position) < lastY; });
    m_pageY = cursorY;
}

void VirtualListing::pageUp(bool keepAnchor, std::size_t lastTop)
{
    m_top = std::min(topShowing(m_position), lastTop);
    const qreal cursorY = m_pageY.value_or(rowY(m_position));
    const qreal lastY = m_top == 0 ? 0 : cursorY; // the first line is in view: the cursor goes to it
    m_top = previousPageTop();
    moveWhile(QTextCursor::Up, keepAnchor, [&] { return rowY(m_position) > lastY; });
    m_pageY = cursorY;
}

} // namespace platform
