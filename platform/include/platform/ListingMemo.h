#pragma once

#include "platform/ErrorReport.h"

#include <QBasicTimer>
#include <QPlainTextEdit>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class VirtualListing;
struct ListingPosition;

// A QPlainTextEdit that shows a listing of any number of lines. A listing
// of up to largestPlainListing lines becomes the document's text, exactly
// as setPlainText makes it. A longer one is made on demand: its lines come
// from a function as they come into view, so that showing, scrolling and
// painting it cost the same for any number of lines, while it looks and
// handles as the plain text would: scrolling, selecting and copying. The
// document stays empty meanwhile; the first edit turns the lines into the
// document's text, keeping the view and the cursor, and then applies itself.
class ListingMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    // Line i of a listing, without its end of line.
    using LineSource = std::function<QString(std::size_t)>;

    // About 4 ms of setPlainText on a current desktop: longer listings are made on demand.
    static constexpr std::size_t largestPlainListing = 2000;

    explicit ListingMemo(QWidget* parent = nullptr);
    ~ListingMemo() override;

    // Shows `count` lines, line i reading lineAt(i), in place of whatever the
    // memo held, from the top. lineAt stays in use until the next showLines
    // or clear, and is called for no line after that, except by a copy of
    // more lines than a moment takes, begun before: that one calls a copy of
    // it on a thread of its own, so it must be safe to call there. At most
    // INT_MAX lines, as many as a scroll bar counts.
    void showLines(std::size_t count, LineSource lineAt);
    // The lines in the memo: its document's, or those made on demand.
    [[nodiscard]] std::size_t lineCount() const;
    // The text of a line; empty beyond the last.
    [[nodiscard]] QString line(std::size_t index) const;
    [[nodiscard]] bool makesLinesOnDemand() const noexcept { return m_virtual != nullptr; }

    // QPlainTextEdit's own, for lines made on demand too. A copy too large
    // for the memory left is refused with the error report's "Out of
    // memory." and changes nothing; Esc stops a long one.
    void clear();
    void selectAll();
    void copy();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void paintLines(const QPaintEvent& event);
    // The lines made on demand, fitted to the memo as it is now.
    [[nodiscard]] VirtualListing& listing() const;
    // Forgets the lines made on demand; the scroll bar goes back to the document's.
    void dropLines();
    // Whether the lines shown when the function was made are still shown.
    [[nodiscard]] std::function<bool()> stillShowing() const;
    // Runs a call of QPlainTextEdit's that would scroll by its empty
    // document, then puts the scroll bar back to the lines made on demand.
    void followingDocument(const std::function<void()>& call);
    void showScrollRange();
    void scrollTo(std::size_t top);
    void pageByScrollBar(bool down);
    void revealCursor();
    void blink(bool on);
    void updateCursor();
    [[nodiscard]] bool moveByKey(const QKeyEvent& event);
    [[nodiscard]] bool edits(const QKeyEvent& event) const;
    // Where the left button went down in the lines made on demand; none for another button.
    [[nodiscard]] std::optional<ListingPosition> leftButtonPlace(QMouseEvent& event) const;
    void extendSelectionTo(QPoint point);
    void scrollWhileSelecting();
    // The selection to the clipboard; a long one is made on another thread,
    // the window's input held meanwhile, and Esc stops it. Throws OutOfMemory.
    void copySelection();
    // Hands a short selection to the window system's selection, as QPlainTextEdit does.
    void offerSelection();
    // Turns the lines made on demand into the document's text; false when refused or stopped.
    [[nodiscard]] bool materialise();
    void showContextMenu(QPoint position, QPoint globalPosition);

    std::unique_ptr<VirtualListing> m_virtual; // none while the lines are the document's
    RepeatedWorkReport m_paintReport;
    std::size_t m_shownListings = 0;  // tells long work that the listing was replaced
    bool m_followingDocument = false; // the document's own changes and scrolling, not the user's
    int m_valueBeforeScrollBarEvent = 0;
    bool m_selecting = false; // the left button went down in the lines
    QPoint m_mousePosition;
    bool m_cursorOn = false;
    QBasicTimer m_blinkTimer;
    QBasicTimer m_autoScrollTimer;
};

} // namespace platform
