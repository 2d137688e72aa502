#pragma once

#include <QFont>
#include <QTextOption>

#include <memory>

class QPaintDevice;
class QPlainTextEdit;
class QTextLayout;

namespace platform {

// How a QPlainTextEdit lays out a block of its document, applied to a line
// that is not in the document: the document's font, text option and margin,
// wrapped at the width of the memo's viewport, as the memo wraps its document.
class ListingGeometry {
public:
    explicit ListingGeometry(const QPlainTextEdit& memo);

    // The line laid out as a block at the top of the document.
    [[nodiscard]] std::unique_ptr<QTextLayout> layOut(const QString& text) const;
    // The height of the block: its lines, and below the document's last block the margin too.
    [[nodiscard]] qreal blockHeight(const QTextLayout& layout, bool lastBlock) const;
    [[nodiscard]] qreal margin() const noexcept { return m_margin; }

private:
    QFont m_font;
    QTextOption m_option;
    const QPaintDevice* m_device;
    qreal m_margin;
    qreal m_textWidth;
};

} // namespace platform
