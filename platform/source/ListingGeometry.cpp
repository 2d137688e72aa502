/*
 * Copies a memo's layout settings at construction, lays out single lines of text with them, and
 * measures the result. An object does not follow later changes of the memo, so a new one is needed
 * once the font, margin or width has changed.
 */
#include "ListingGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextLayout>

#include <climits>
#include <cmath>

namespace platform {

ListingGeometry::ListingGeometry(const QPlainTextEdit& memo)
    : m_font(memo.document()->defaultFont())
    , m_option(memo.document()->defaultTextOption())
    , m_device(memo.document()->documentLayout()->paintDevice())
    , m_margin(memo.document()->documentMargin())
    , m_textWidth(memo.viewport()->width())
{
}

// As QPlainTextDocumentLayout::layoutBlock does it, so that a line drawn
// from here cannot be told from the same line in the document.
std::unique_ptr<QTextLayout> ListingGeometry::layOut(const QString& text) const
{
    auto layout = std::make_unique<QTextLayout>(text, m_font, m_device);
    layout->setTextOption(m_option);
    qreal extraMargin = 0;
    if (m_option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extraMargin = QFontMetrics(m_font).horizontalAdvance(QChar(0x21B5));
    // A viewport of width 0 leaves the line practically unwrapped. Otherwise the margin is taken
    // off both sides: 400 with a margin of 4 leaves 392.
    const qreal lineWidth = (m_textWidth > 0 ? m_textWidth : qreal(INT_MAX)) - 2 * m_margin - extraMargin;
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(m_margin, height));
        // The height counts positive leading but not negative, which is added apart, rounded up: a
        // leading of -1.5 moves the next line up by 1.
        height += line.height();
        if (line.leading() < 0)
            height += std::ceil(line.leading());
    }
    layout->endLayout();
    return layout;
}

qreal ListingGeometry::blockHeight(const QTextLayout& layout, bool lastBlock) const
{
    return layout.boundingRect().bottom() + (lastBlock ? m_margin : 0);
}

} // namespace platform
