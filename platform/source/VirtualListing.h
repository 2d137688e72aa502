#pragma once

#include "ListingGeometry.h"
#include "ListingPosition.h"
#include "platform/ListingMemo.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace platform {

// A listing whose lines are made on demand: only the lines in view are laid
// out, each as QPlainTextEdit lays out a block of its document, so that the
// view costs the same for any number of lines. It holds the first line in
// view, the cursor and the selection, and moves them as QTextCursor and
// QPlainTextEdit do. Places are in the viewport's coordinates.
class VirtualListing {
public:
    // What painting takes from the memo.
    struct Look {
        QColor text;
        QTextCharFormat selection;
        bool cursorShown = false;
        int cursorWidth = 1;
    };

    VirtualListing(std::size_t count, ListingMemo::LineSource lineAt);
    ~VirtualListing();

    // The memo's layout and its viewport's height, as they are now.
    void fit(const ListingGeometry& geometry, int viewportHeight);

    [[nodiscard]] std::size_t lineCount() const noexcept { return m_count; }
    [[nodiscard]] QString line(std::size_t index) const { return m_lineAt(index); }
    [[nodiscard]] const ListingMemo::LineSource& lines() const noexcept { return m_lineAt; }
    // After the last character.
    [[nodiscard]] ListingPosition end() const;

    // The first line in view; when it is the listing's first, it is drawn
    // below the document's margin.
    [[nodiscard]] std::size_t top() const noexcept { return m_top; }
    void setTop(std::size_t line) noexcept { m_top = line; }
    // How many lines fit in view at the end of the listing: the scroll bar's page.
    [[nodiscard]] int linesFittingAtTheEnd() const;
    // The first line in view after the least scrolling that shows `position`.
    [[nodiscard]] std::size_t topShowing(ListingPosition position) const;
    [[nodiscard]] ListingPosition positionAt(QPointF point) const;
    // Where the cursor stands; empty when it is out of view.
    [[nodiscard]] QRectF cursorRect() const;
    void paint(QPainter& painter, const QRect& exposed, const Look& look) const;

    [[nodiscard]] ListingPosition anchor() const noexcept { return m_anchor; }
    [[nodiscard]] ListingPosition position() const noexcept { return m_position; }
    [[nodiscard]] bool hasSelection() const noexcept { return m_anchor != m_position; }
    [[nodiscard]] ListingPosition selectionStart() const noexcept { return std::min(m_anchor, m_position); }
    [[nodiscard]] ListingPosition selectionEnd() const noexcept { return std::max(m_anchor, m_position); }
    // Whether the cursor is on the first or last row of the listing.
    [[nodiscard]] bool onFirstRow() const;
    [[nodiscard]] bool onLastRow() const;

    void setPosition(ListingPosition position, bool keepAnchor);
    void selectAll();
    void selectWordAt(ListingPosition position);
    // QTextCursor::movePosition in the listing: false when the cursor did not move.
    bool move(QTextCursor::MoveOperation operation, bool keepAnchor);
    // Where the view goes when paged by the scroll bar or the keys: the
    // first line of the next page, none when the last line is wholly in
    // view; the first line of the previous page.
    [[nodiscard]] std::optional<std::size_t> nextPageTop() const;
    [[nodiscard]] std::size_t previousPageTop() const;
    // Page Down and Page Up as QPlainTextEdit does them: the view moves by
    // what it shows and the cursor keeps its height in the view. `lastTop`
    // is the highest first line the scroll bar allows.
    void pageDown(bool keepAnchor, std::size_t lastTop);
    void pageUp(bool keepAnchor, std::size_t lastTop);

private:
    struct Block {
        std::unique_ptr<QTextLayout> layout;
        qreal height = 0;
    };

    [[nodiscard]] Block block(std::size_t line) const;
    // Where the first line's block starts in the viewport.
    [[nodiscard]] qreal topMargin() const;
    // The top of a block in the viewport, for a block near the view.
    [[nodiscard]] qreal blockY(std::size_t line) const;
    // The same for a block that starts in view; none for any other.
    [[nodiscard]] std::optional<qreal> blockYInView(std::size_t line) const;
    // The top of the cursor's row in the viewport, for a cursor near the view.
    [[nodiscard]] qreal rowY(ListingPosition position) const;
    [[nodiscard]] std::size_t topShowingAtTheBottom(ListingPosition position) const;
    [[nodiscard]] qreal xOf(ListingPosition position) const;
    [[nodiscard]] std::optional<ListingPosition> target(QTextCursor::MoveOperation operation) const;
    [[nodiscard]] ListingPosition stepped(ListingPosition from, bool forward, QTextLayout::CursorMode mode) const;
    [[nodiscard]] std::optional<ListingPosition> rowStep(bool down) const;
    void moveWhile(QTextCursor::MoveOperation operation, bool keepAnchor, const std::function<bool()>& further);

    std::size_t m_count;
    ListingMemo::LineSource m_lineAt;
    std::optional<ListingGeometry> m_geometry;
    int m_viewportHeight = 0;
    std::size_t m_top = 0;
    ListingPosition m_anchor;
    ListingPosition m_position;
    std::optional<qreal> m_x;     // the cursor's x, kept while it moves up and down
    std::optional<qreal> m_pageY; // the cursor's height in view, kept over consecutive page moves
};

} // namespace platform
