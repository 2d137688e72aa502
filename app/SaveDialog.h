#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Asks where to save with Qt's file dialog, titled `caption`, opening at
// `suggestedPath` (a folder and a name), with the filters ("PNG (*.png)", ...),
// the first chosen. A name typed without an extension takes the chosen
// filter's, and choosing another filter changes the name's extension, so that
// the dialog's own question before overwriting asks about the file that will
// be written. A name whose extension `takesName` refuses, where it is given,
// gets the chosen filter's extension added before that question. The path
// chosen; none when the user cancels.
[[nodiscard]] std::optional<QString> askWhereToSave(QWidget* parent, const QString& caption,
                                                    const QString& suggestedPath, const QStringList& filters,
                                                    const std::function<bool(const QString&)>& takesName = {});
