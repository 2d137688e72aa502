/*
 * Shows a listing in a text editor, either as ordinary document text or, above largestPlainListing
 * lines, through a VirtualListing that makes lines on demand while the document stays empty.
 * m_virtual tells the two apart: when it is null, the event handlers pass their events to
 * QPlainTextEdit. Otherwise they move the cursor, selection and top line of the VirtualListing,
 * and the scroll bar counts lines of the listing. The first edit calls materialise(), which writes
 * the lines into the document, drops the VirtualListing and lets QPlainTextEdit carry out the
 * edit.
 */
#include "platform/ListingMemo.h"

#include "ListingGeometry.h"
#include "ListingText.h"
#include "ResponsiveWork.h"
#include "VirtualListing.h"
#include "platform/AvailableMemory.h"
#include "platform/ErrorReport.h"
#include "platform/HeldWork.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOption>
#include <QTextBlock>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

// What a line of a document costs besides its text: QTextDocument's block
// and its layout's share, about 150 bytes as measured, with some room.
constexpr std::uint64_t bytesPerDocumentLine = 192;
// A character of a document's text, twice over while its buffer grows.
constexpr std::uint64_t bytesPerDocumentCharacter = 4;
// A character copied: the text, and the UTF-8 form the clipboard hands to other programs.
constexpr std::uint64_t bytesPerCopiedCharacter = 3;

// Copies of up to this many lines take milliseconds: they are made at once.
constexpr std::size_t longestCopyAtOnce = 65'536;

// The keys that move the cursor, in the order QWidgetTextControl tries them.
struct KeyMove {
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation operation;
    // True extends the selection from its anchor, false moves the cursor and gives the selection
    // up.
    bool keepAnchor;
};

// moveByKey takes the first entry that matches, so the order decides when a platform binds one key
// to two of these.
constexpr KeyMove keyMoves[] = {
    {QKeySequence::MoveToNextChar, QTextCursor::Right, false},
    {QKeySequence::MoveToPreviousChar, QTextCursor::Left, false},
    {QKeySequence::SelectNextChar, QTextCursor::Right, true},
    {QKeySequence::SelectPreviousChar, QTextCursor::Left, true},
    {QKeySequence::SelectNextWord, QTextCursor::WordRight, true},
    {QKeySequence::SelectPreviousWord, QTextCursor::WordLeft, true},
    {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, true},
    {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, true},
    {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, true},
    {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, true},
    {QKeySequence::SelectStartOfDocument, QTextCursor::Start, true},
    {QKeySequence::SelectEndOfDocument, QTextCursor::End, true},
    {QKeySequence::SelectPreviousLine, QTextCursor::Up, true},
    {QKeySequence::SelectNextLine, QTextCursor::Down, true},
    {QKeySequence::MoveToNextWord, QTextCursor::WordRight, false},
    {QKeySequence::MoveToPreviousWord, QTextCursor::WordLeft, false},
    {QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, false},
    {QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, false},
    {QKeySequence::MoveToNextLine, QTextCursor::Down, false},
    {QKeySequence::MoveToPreviousLine, QTextCursor::Up, false},
    {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, false},
    {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, false},
    {QKeySequence::MoveToStartOfDocument, QTextCursor::Start, false},
    {QKeySequence::MoveToEndOfDocument, QTextCursor::End, false},
};

// The keys with which QWidgetTextControl changes the text.
constexpr QKeySequence::StandardKey editKeys[] = {
    QKeySequence::InsertParagraphSeparator,
    QKeySequence::InsertLineSeparator,
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfLine,
};

// A key whose text QWidgetTextControl types into the document.
bool typesText(const QKeyEvent& event)
{
    // A key is judged by the first character it produces; keys that produce none, such as the
    // arrows, type nothing.
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    // Tested before the modifiers, so that a format character such as the zero-width joiner counts
    // as text even when it is typed with Ctrl+Shift.
    if (first.category() == QChar::Other_Format)
        return true;
    // Ctrl and Ctrl+Shift make shortcuts; AltGr, which is Ctrl+Alt, makes text.
    if (event.modifiers() == Qt::ControlModifier || event.modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // A character beyond the 16-bit range arrives as two surrogates, and neither half is printable
    // alone; a tab is a control character. Both therefore need a test of their own.
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
        (first.isHighSurrogate() && text.size() > 1) || first == u'\t';
}

} // namespace

ListingMemo::ListingMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // The document changed by anyone but us (QPlainTextEdit's setPlainText
    // through a base pointer, say) replaces the lines made on demand.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_virtual && !m_followingDocument)
            dropLines();
    });
    // QPlainTextEdit pages its document when its scroll bar pages: the
    // lines made on demand are paged alike, from where the bar was before
    // the click or key that paged it (paging back, QPlainTextEdit has
    // already taken its empty document to the top).
    verticalScrollBar()->installEventFilter(this);
    // The signal comes when the bar has worked out its new slider position but has not yet made it
    // its value, so the slot can still put another position in its place.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (m_virtual && (action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub))
            pageByScrollBar(action == QAbstractSlider::SliderPageStepAdd);
    });
}

ListingMemo::~ListingMemo() = default;

// Replaces whatever is shown. The count is checked before anything is dropped, so a refused call
// leaves the old listing in place; the limit is that of int, in which scroll bar values and block
// numbers are kept.
void ListingMemo::showLines(std::size_t count, LineSource lineAt)
{
    if (count > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("Too many lines to list");
    dropLines();
    if (count <= largestPlainListing) {
        // The end position names the last line with a column of INT_MAX, meaning the end of that
        // line whatever its length.
        setPlainText(count == 0 ? QString() : ListingText(std::move(lineAt), {}, {count - 1, INT_MAX}).whole());
        return;
    }
    // The document is emptied before m_virtual is set: the other way round, the textChanged this
    // raises would drop the new lines at once.
    QPlainTextEdit::clear();
    m_virtual = std::make_unique<VirtualListing>(count, std::move(lineAt));
    showScrollRange();
    blink(hasFocus());
    viewport()->update();
}

// An empty document still has one block, so it is asked for emptiness first; a document made from
// one empty line therefore counts as 0 lines too.
std::size_t ListingMemo::lineCount() const
{
    if (m_virtual)
        return m_virtual->lineCount();
    return document()->isEmpty() ? 0 : static_cast<std::size_t>(document()->blockCount());
}

QString ListingMemo::line(std::size_t index) const
{
    // An index past the end gives a null string. It also keeps the cast to int below in range,
    // since the document counts its blocks in int.
    if (index >= lineCount())
        return {};
    if (m_virtual)
        return m_virtual->line(index);
    return document()->findBlockByNumber(static_cast<int>(index)).text();
}

void ListingMemo::clear()
{
    // Dropped first, so that the scroll bar is back with the document when QPlainTextEdit clears
    // it.
    dropLines();
    QPlainTextEdit::clear();
}

void ListingMemo::selectAll()
{
    if (!m_virtual) {
        QPlainTextEdit::selectAll();
        return;
    }
    m_virtual->selectAll();
    offerSelection();
    viewport()->update();
}

void ListingMemo::copy()
{
    if (!m_virtual) {
        QPlainTextEdit::copy();
        return;
    }
    // Without a selection the clipboard keeps what it has.
    if (!m_virtual->hasSelection())
        return;
    ErrorReport::run([this] { copySelection(); });
}

// Access to the lines made on demand, fitted to the memo's present font, margin and size on each
// call, so that positions and rows are worked out for what is on the screen. Call it only while
// m_virtual is set; the reference ends with dropLines().
VirtualListing& ListingMemo::listing() const
{
    m_virtual->fit(ListingGeometry(*this), viewport()->height());
    return *m_virtual;
}

void ListingMemo::dropLines()
{
    // Counted even when there is nothing to drop, so that a check from stillShowing() also notices
    // a plain listing being replaced.
    ++m_shownListings;
    if (!m_virtual)
        return;
    m_virtual.reset();
    m_blinkTimer.stop();
    m_autoScrollTimer.stop();
    m_selecting = false;
    // QPlainTextEdit sets its scroll bar from its document on a resize; the size stays.
    QResizeEvent unchanged(viewport()->size(), viewport()->size());
    // Called after m_virtual is gone, so that any scrolling it causes reaches the document.
    QPlainTextEdit::resizeEvent(&unchanged);
    viewport()->update();
}

// Returns a check that stays true until the next dropLines(). It compares the counter and not the
// pointer, as a new VirtualListing could have the address of the old one.
std::function<bool()> ListingMemo::stillShowing() const
{
    return [this, shown = m_shownListings] { return m_shownListings == shown; };
}

// Runs a QPlainTextEdit operation that may change the document or set the scroll bar from it.
// Meanwhile the flag keeps textChanged from dropping the lines and scrollContentsBy from moving
// them; afterwards the bar gets the listing's range back.
void ListingMemo::followingDocument(const std::function<void()>& call)
{
    {
        // The inner scope ends the flag before showScrollRange(), and a nested call puts back the
        // value it found.
        const QScopedValueRollback following(m_followingDocument, true);
        call();
    }
    if (m_virtual) {
        showScrollRange();
        viewport()->update();
    }
}

// Sets the scroll bar from the listing, one step for each line. With 1,000,000 lines of which 40
// fit at the end, the range is 0 to 999,960, so that the lowest position shows the last line at
// the bottom.
void ListingMemo::showScrollRange()
{
    VirtualListing& view = listing();
    // Read before setRange, which may clamp the bar's value and, through scrollContentsBy, move
    // the top.
    const std::size_t top = view.top();
    const int page = view.linesFittingAtTheEnd();
    QScrollBar& bar = *verticalScrollBar();
    bar.setRange(0, static_cast<int>(view.lineCount()) - page);
    bar.setPageStep(page);
    scrollTo(top);
}

void ListingMemo::scrollTo(std::size_t top)
{
    verticalScrollBar()->setValue(static_cast<int>(top));
    // The bar clamps the value to its range, so the top is read back from it. It is set here
    // because scrollContentsBy does not run when the value stays the same, and does nothing while
    // the document is being followed.
    m_virtual->setTop(static_cast<std::size_t>(verticalScrollBar()->value()));
    viewport()->update();
}

void ListingMemo::pageByScrollBar(bool down)
{
    VirtualListing& view = listing();
    QScrollBar& bar = *verticalScrollBar();
    // The page is counted from the line that was on top before the event, whatever has moved
    // since.
    view.setTop(static_cast<std::size_t>(m_valueBeforeScrollBarEvent));
    const auto lastTop = static_cast<std::size_t>(bar.maximum());
    // Sets the position and not the value: the bar makes it its value once this slot returns, and
    // the lines then follow through scrollContentsBy. With no further page down, the last top is
    // taken.
    bar.setSliderPosition(static_cast<int>(down ? view.nextPageTop().value_or(lastTop) : view.previousPageTop()));
}

void ListingMemo::revealCursor()
{
    VirtualListing& view = listing();
    // Limited to the bar's maximum, so that a cursor near the end does not leave empty space below
    // the last line.
    scrollTo(std::min(view.topShowing(view.position()), static_cast<std::size_t>(verticalScrollBar()->maximum())));
}

void ListingMemo::blink(bool on)
{
    m_cursorOn = on;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers both on and off: 1000 ms toggles the cursor each 500 ms. Below 2 the
    // half would be 0, so the timer stays off and the cursor steady, as it does in a read-only
    // memo.
    if (on && !isReadOnly() && flashTime >= 2)
        m_blinkTimer.start(flashTime / 2, this);
    else
        m_blinkTimer.stop();
    updateCursor();
}

void ListingMemo::updateCursor()
{
    // Repaints just a strip around the cursor, widened by 5 pixels on both sides to leave room for
    // its width, instead of laying out all the visible lines at each blink.
    viewport()->update(listing().cursorRect().adjusted(-5, 0, 5, 0).toAlignedRect());
}

bool ListingMemo::event(QEvent* event)
{
    // The menu key opens the menu at the cursor, as QPlainTextEdit::event has it.
    if (m_virtual && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The cursor may have been scrolled out of view; it is brought back first, so that the
        // menu opens inside the memo.
        revealCursor();
        const QPoint at = listing().cursorRect().center().toPoint();
        showContextMenu(at, viewport()->mapToGlobal(at));
        return true;
    }
    return QPlainTextEdit::event(event);
}

bool ListingMemo::eventFilter(QObject* watched, QEvent* event)
{
    // A filter runs before the bar handles the event, so this is the value from before any paging
    // the event causes.
    if (watched == verticalScrollBar())
        m_valueBeforeScrollBarEvent = verticalScrollBar()->value();
    return QPlainTextEdit::eventFilter(watched, event);
}

// Painting that runs out of memory is reported, once in a row of repaints.
void ListingMemo::paintEvent(QPaintEvent* event)
{
    m_paintReport.run([&] {
        if (m_virtual)
            paintLines(*event);
        else
            QPlainTextEdit::paintEvent(event);
    });
}

void ListingMemo::paintLines(const QPaintEvent& event)
{
    // The palette comes from QPlainTextEdit's own paint context, so that the listing has the
    // colours the document would have.
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    VirtualListing::Look look;
    look.text = context.palette.text().color();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    look.selection.setBackground(context.palette.brush(group, QPalette::Highlight));
    look.selection.setForeground(context.palette.brush(group, QPalette::HighlightedText));
    QStyleOption option;
    option.initFrom(this);
    if (style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, this))
        look.selection.setProperty(QTextFormat::FullWidthSelection, true);
    look.cursorShown = m_cursorOn && isEnabled();
    look.cursorWidth = cursorWidth();
    // The right margin is kept clear of the selection, as QPlainTextEdit keeps it.
    QRect exposed = event.rect();
    const qreal width = std::max<qreal>(viewport()->width(), document()->documentLayout()->documentSize().width());
    // The cursor's width is added back, so that a cursor at the very end of a full row is not
    // clipped away.
    exposed.setRight(std::min(exposed.right(), static_cast<int>(width - document()->documentMargin()) + cursorWidth()));
    QPainter painter(viewport());
    painter.setClipRect(exposed);
    listing().paint(painter, exposed, look);
}

void ListingMemo::keyPressEvent(QKeyEvent* event)
{
    if (!m_virtual) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Accepted at the start; of the branches below, only the last hands the key on to the parent
    // widgets.
    event->accept();
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (moveByKey(*event)) {
        viewport()->update();
        offerSelection();
    } else if (edits(*event)) {
        // Once the lines are text, QPlainTextEdit gets the same key and edits at the same cursor
        // and selection. If materialise() fails, the key is dropped: typed into the empty
        // document, it would replace the listing.
        if (materialise())
            QPlainTextEdit::keyPressEvent(event);
    } else if (!event->matches(QKeySequence::Undo) && !event->matches(QKeySequence::Redo)) {
        event->ignore(); // a fresh listing has nothing to undo; any other key is not the memo's
    }
}

// Returns whether the key was a cursor movement, and carries it out if so. Page moves set the top
// themselves and the bar follows; the other moves change the cursor and then scroll just far
// enough to show it.
bool ListingMemo::moveByKey(const QKeyEvent& event)
{
    VirtualListing& view = listing();
    const auto lastTop = static_cast<std::size_t>(verticalScrollBar()->maximum());
    // The cursor shows after a page move only in a memo with the focus, and
    // after any other move at once, as QWidgetTextControl shows it.
    if (event.matches(QKeySequence::SelectPreviousPage) || event.matches(QKeySequence::MoveToPreviousPage)) {
        view.pageUp(event.matches(QKeySequence::SelectPreviousPage), lastTop);
        scrollTo(view.top());
        m_cursorOn = hasFocus();
        return true;
    }
    if (event.matches(QKeySequence::SelectNextPage) || event.matches(QKeySequence::MoveToNextPage)) {
        view.pageDown(event.matches(QKeySequence::SelectNextPage), lastTop);
        scrollTo(view.top());
        m_cursorOn = hasFocus();
        return true;
    }
    const auto* found = std::find_if(std::begin(keyMoves), std::end(keyMoves),
                                     [&](const KeyMove& move) { return event.matches(move.key); });
    if (found == std::end(keyMoves))
        return false;
    QTextCursor::MoveOperation operation = found->operation;
    // Selecting up from the first row or down from the last goes to the listing's end.
    if (found->key == QKeySequence::SelectPreviousLine && view.onFirstRow())
        operation = QTextCursor::Start;
    if (found->key == QKeySequence::SelectNextLine && view.onLastRow())
        operation = QTextCursor::End;
    view.move(operation, found->keepAnchor);
    revealCursor();
    m_cursorOn = true;
    return true;
}

bool ListingMemo::edits(const QKeyEvent& event) const
{
    if (isReadOnly())
        return false;
    // Backspace, alone or with Shift, is tested by key; with other modifiers it counts only if it
    // matches one of editKeys, such as DeleteStartOfWord. The two direction keys change the
    // paragraph's direction, which is an edit of the document as well.
    if ((event.key() == Qt::Key_Backspace && !(event.modifiers() & ~Qt::ShiftModifier)) ||
        event.key() == Qt::Key_Direction_L || event.key() == Qt::Key_Direction_R)
        return true;
    return std::any_of(std::begin(editKeys), std::end(editKeys), [&](auto key) { return event.matches(key); }) ||
        typesText(event);
}

// The place under the pointer for a left click, or nothing for another button, whose event is then
// ignored and goes on to the parent. Needs m_virtual set.
std::optional<ListingPosition> ListingMemo::leftButtonPlace(QMouseEvent& event) const
{
    if (event.button() != Qt::LeftButton) {
        event.ignore(); // as QWidgetTextControl leaves the other buttons to the widgets around
        return std::nullopt;
    }
    return listing().positionAt(event.position());
}

void ListingMemo::mousePressEvent(QMouseEvent* event)
{
    if (!m_virtual) {
        QPlainTextEdit::mousePressEvent(event);
    } else if (const auto place = leftButtonPlace(*event)) {
        // Shift alone keeps the anchor and extends the selection; a click with other modifiers
        // starts a new one.
        listing().setPosition(*place, event->modifiers() == Qt::ShiftModifier);
        m_selecting = true;
        revealCursor();
    }
}

void ListingMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_virtual) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    // m_selecting is false when the drag did not begin on these lines, or when they were replaced
    // during it, as dropLines() resets it.
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    // Kept for the timer, which goes on extending the selection while the mouse rests outside the
    // view.
    m_mousePosition = event->position().toPoint();
    extendSelectionTo(m_mousePosition);
    // Held beyond the lines in view, the selection scrolls on, as QPlainTextEdit's does.
    if (viewport()->rect().contains(m_mousePosition))
        m_autoScrollTimer.stop();
    else if (!m_autoScrollTimer.isActive())
        m_autoScrollTimer.start(100, this);
}

void ListingMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_virtual) {
        QPlainTextEdit::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton && m_selecting) {
        // Ended before the selection is offered, so that later moves leave it alone. If the view
        // was scrolling by itself, the cursor may lie beyond the edge and is brought into view.
        m_selecting = false;
        if (m_autoScrollTimer.isActive()) {
            m_autoScrollTimer.stop();
            revealCursor();
        }
        offerSelection();
        return;
    }
    // The middle button pastes the window system's selection where it is released.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* selection = clipboard->supportsSelection() ? clipboard->mimeData(QClipboard::Selection) : nullptr;
    // materialise() comes last because it may be long and cannot be undone: it runs only when
    // there is something to paste and the memo may be changed.
    if (event->button() == Qt::MiddleButton && !isReadOnly() && selection && canInsertFromMimeData(selection) &&
        materialise())
        QPlainTextEdit::mouseReleaseEvent(event);
}

void ListingMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_virtual) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
    } else if (const auto place = leftButtonPlace(*event)) {
        listing().selectWordAt(*place);
        viewport()->update();
        offerSelection();
    }
}

void ListingMemo::extendSelectionTo(QPoint point)
{
    VirtualListing& view = listing();
    view.setPosition(view.positionAt(point), true);
    viewport()->update();
}

// As QPlainTextEdit::timerEvent scrolls a selection held beyond the view:
// the further beyond, the faster.
void ListingMemo::scrollWhileSelecting()
{
    // In a view 400 high, a mouse at y = 420 is 20 beyond and one at y = -30 is 29 beyond. A
    // negative result means that the mouse is level with the view, at most to its side.
    const QRect visible = viewport()->rect();
    const int beyond =
        std::max(m_mousePosition.y() - visible.top(), visible.bottom() - m_mousePosition.y()) - visible.height();
    if (beyond >= 0) {
        // The least speed of 7 gives 4900 / 49 = 100 ms between steps; 20 beyond gives 4900 / 400
        // = 12 ms.
        const int speed = std::max(beyond, 7);
        m_autoScrollTimer.start(4900 / (speed * speed), this);
        if (beyond > 0)
            verticalScrollBar()->triggerAction(m_mousePosition.y() < visible.center().y()
                                                   ? QAbstractSlider::SliderSingleStepSub
                                                   : QAbstractSlider::SliderSingleStepAdd);
    }
    // Done after the scrolling, so that the selection reaches the line that has just come into
    // view.
    extendSelectionTo(m_mousePosition);
}

void ListingMemo::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_virtual) {
        QPlainTextEdit::contextMenuEvent(event);
        return;
    }
    showContextMenu(event->pos(), event->globalPos());
}

// QPlainTextEdit's own menu, its names and shortcuts, with actions on the
// lines made on demand; those that edit turn the lines into text first.
void ListingMemo::showContextMenu(QPoint position, QPoint globalPosition)
{
    // Serves as a model only: its actions work on the document, which is empty while the lines are
    // made on demand. It is deleted on return, while the menu shown lives until it is closed.
    std::unique_ptr<QMenu> standard(createStandardContextMenu(position));
    if (!standard)
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool selected = m_virtual->hasSelection();
    const bool editable = !isReadOnly();
    for (const QAction* model : standard->actions()) {
        if (model->isSeparator()) {
            menu->addSeparator();
            continue;
        }
        if (model->menu())
            continue; // control characters go into text that is not there yet
        QAction* action = menu->addAction(model->icon(), model->text());
        action->setObjectName(model->objectName());
        // Actions that get no command below, such as undo and redo, stay in the menu but disabled.
        action->setEnabled(false);
        const QString name = model->objectName();
        const auto offer = [&](bool enabled, auto&& command) {
            action->setEnabled(enabled);
            connect(action, &QAction::triggered, this, command);
        };
        if (name == QLatin1String("edit-copy"))
            offer(selected, [this] { copy(); });
        else if (name == QLatin1String("select-all"))
            offer(true, [this] { selectAll(); });
        else if (name == QLatin1String("edit-cut"))
            offer(selected && editable, [this] {
                // materialise() carries the selection over into the document, so cut() takes the
                // text that was selected in the listing.
                if (materialise())
                    cut();
            });
        else if (name == QLatin1String("edit-delete"))
            offer(selected && editable, [this] {
                if (materialise())
                    textCursor().removeSelectedText();
            });
        else if (name == QLatin1String("edit-paste"))
            offer(model->isEnabled(), [this] {
                // Whether pasting is possible depends on the clipboard and not on the lines, so
                // the model's own state is used to enable it.
                if (materialise())
                    paste();
            });
    }
    menu->popup(globalPosition);
}

void ListingMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const bool typing =
        !event->commitString().isEmpty() || !event->preeditString().isEmpty() || event->replacementLength() > 0;
    // Events that bring or replace no text need no document and are passed on as they are. If the
    // lines cannot become text, the input stops here, as in keyPressEvent.
    if (m_virtual && typing && !materialise())
        return;
    QPlainTextEdit::inputMethodEvent(event);
}

void ListingMemo::dropEvent(QDropEvent* event)
{
    // The lines become text only for a drop the memo would take; otherwise the drop is ignored and
    // the listing stays as it is.
    if (m_virtual && !(!isReadOnly() && canInsertFromMimeData(event->mimeData()) && materialise())) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

void ListingMemo::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (m_virtual)
        blink(true);
}

void ListingMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_virtual)
        blink(false);
}

void ListingMemo::resizeEvent(QResizeEvent* event)
{
    // QPlainTextEdit sets the scroll bar from its empty document here; followingDocument() then
    // sets it again for the lines, whose wrapping may have changed with the width.
    followingDocument([&] { QPlainTextEdit::resizeEvent(event); });
}

void ListingMemo::showEvent(QShowEvent* event)
{
    followingDocument([&] { QPlainTextEdit::showEvent(event); });
}

void ListingMemo::changeEvent(QEvent* event)
{
    followingDocument([&] { QPlainTextEdit::changeEvent(event); });
}

void ListingMemo::timerEvent(QTimerEvent* event)
{
    if (m_virtual && event->timerId() == m_blinkTimer.timerId()) {
        // A cursor that is on goes off. One that is off comes on again unless there is a selection
        // and the style does not blink the cursor beside selected text.
        m_cursorOn = !m_cursorOn &&
            (!m_virtual->hasSelection() || style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, nullptr, this));
        updateCursor();
    } else if (event->timerId() == m_autoScrollTimer.timerId()) {
        scrollWhileSelecting();
    } else {
        QPlainTextEdit::timerEvent(event);
    }
}

void ListingMemo::scrollContentsBy(int dx, int dy)
{
    if (!m_virtual) {
        QPlainTextEdit::scrollContentsBy(dx, dy);
        return;
    }
    // The bar is being set for the document, so its value is no line of the listing. The top is
    // kept, and showScrollRange() brings the bar back to it.
    if (m_followingDocument)
        return;
    m_virtual->setTop(static_cast<std::size_t>(verticalScrollBar()->value()));
    viewport()->update();
}

void ListingMemo::copySelection()
{
    const ListingText text(m_virtual->lines(), m_virtual->selectionStart(), m_virtual->selectionEnd());
    const std::uint64_t length = text.estimatedLength();
    // Checked before anything is built: 100 million characters ask for 300 MB. A refusal is
    // reported by the ErrorReport::run in copy().
    requireMemoryFor(length * bytesPerCopiedCharacter);
    if (text.lineCount() <= longestCopyAtOnce) {
        QGuiApplication::clipboard()->setText(text.whole());
        return;
    }
    // Filled on the pool's thread and read by the last callback on the window's. The callback runs
    // after the work has finished, so the two need no lock.
    auto selected = std::make_shared<QString>();
    HeldWork::start(
        this, window(),
        [text, selected, length](const std::atomic<bool>& stopAsked) {
            // Reserved in one go, so that the string need not be moved again and again as pieces
            // are added. If the user stops the work, HeldWork skips the callback and the clipboard
            // keeps its old content.
            selected->reserve(static_cast<qsizetype>(length));
            (void)text.write([&stopAsked] { return !stopAsked; }, [&](const QString& piece) { *selected += piece; });
        },
        [selected] { QGuiApplication::clipboard()->setText(*selected); });
}

// Offers the selection for pasting with the middle button, on window systems that have such a
// selection. It is built at once on the window's thread, so one of more than largestPlainListing
// lines is not offered, and what was offered before stays.
void ListingMemo::offerSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!m_virtual->hasSelection() || !clipboard->supportsSelection())
        return;
    const ListingText text(m_virtual->lines(), m_virtual->selectionStart(), m_virtual->selectionEnd());
    if (text.lineCount() <= largestPlainListing)
        clipboard->setText(text.whole(), QClipboard::Selection);
}

// Turns the lines made on demand into document text, keeping cursor, selection and scroll
// position. Returns true when the document holds the whole listing and QPlainTextEdit can take
// over. On false the caller must drop its edit: memory was short, the writing was stopped, or
// another listing took the place of this one.
bool ListingMemo::materialise()
{
    VirtualListing& view = listing();
    const ListingText text(view.lines(), {}, view.end());
    try {
        // An estimated 40,000,000 characters in 1,000,000 lines ask for 160 MB and 192 MB, 352 MB
        // together.
        requireMemoryFor(text.estimatedLength() * bytesPerDocumentCharacter + view.lineCount() * bytesPerDocumentLine);
    } catch (const OutOfMemory& refusal) {
        ErrorReport::show(refusal);
        return false;
    }
    QTextDocument& document = *this->document();
    const auto stillWanted = stillShowing();
    ResponsiveWork work(window(), stillWanted);
    // Starts in the empty document and moves behind each piece it inserts, so that the pieces
    // follow one another.
    QTextCursor end(&document);
    // Keeps the insertion out of the undo history: undoing the first edit must not take the
    // listing away as well.
    document.setUndoRedoEnabled(false);
    const bool whole = text.write([&work] { return work.goOn(); },
                                  [&](const QString& piece) { followingDocument([&] { end.insertText(piece); }); });
    if (!whole) {
        // Stopped halfway, the partial text is removed and the lines made on demand go on showing.
        // If they have been replaced, the document belongs to the new listing and must not be
        // cleared.
        if (stillWanted())
            followingDocument([this] { QPlainTextEdit::clear(); });
        document.setUndoRedoEnabled(true);
        return false;
    }
    document.setUndoRedoEnabled(true);
    document.setModified(false);
    const auto place = [&document](ListingPosition position) {
        const QTextBlock block = document.findBlockByNumber(static_cast<int>(position.line));
        // A block's length counts its separator, so length - 1 is the end of the text: in a line
        // of 5 characters, column 9 becomes 5.
        return block.position() + std::min(position.column, block.length() - 1);
    };
    // Taken before dropLines(), which destroys the listing that `view` refers to.
    const int anchor = place(view.anchor());
    const int position = place(view.position());
    const int top = static_cast<int>(view.top());
    dropLines();
    verticalScrollBar()->setValue(top);
    QPlainTextEdit::scrollContentsBy(0, 0); // the document's own first line, where the lines' was
    QTextCursor cursor(&document);
    // Anchor first, then the position with the anchor kept: this preserves the direction of the
    // selection, so that extending it with Shift goes on from the same end.
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    return true;
}

} // namespace platform
