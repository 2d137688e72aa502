#pragma once

class QCoreApplication;

namespace platform {

// Qt's own texts (the file dialog, the message box's buttons) in Traditional
// Chinese, as the program's own are, from the translations Qt installs
// (Debian's qt6-translations-l10n). Returns false, leaving Qt's English, where
// they are not installed.
bool useTraditionalChineseQtTexts(QCoreApplication& application);

} // namespace platform
