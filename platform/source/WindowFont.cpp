/*
 * Takes the system's general font, sets it to 8 points and adds a CJK family as fallback.
 */
#include "platform/WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform {

QFont windowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    font.setFamilies(QStringList{font.family(), QStringLiteral("Noto Sans CJK TC")});
    return font;
}

} // namespace platform
