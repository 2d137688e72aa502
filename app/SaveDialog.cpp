/*
 * Runs Qt's save dialog and keeps the typed name's extension in step with the chosen filter. A
 * handler of filterSelected renames while the dialog is open, and the overridden accept completes
 * a refused name before the base class does its own checks. The default suffix serves names typed
 * without an extension, so it is set anew with each filter chosen.
 */
#include "SaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// "PNG (*.png)" -> "png".
QString extensionOf(const QString& filter)
{
    // Only the first pattern counts: "JPEG (*.jpg *.jpeg)" gives "jpg", and "All (*)" gives an
    // empty string.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

// Qt's dialog, which adds the filter's extension to a name it does not take
// as it is before its own question about overwriting a file.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const QString& caption, const std::function<bool(const QString&)>& takesName)
        : QFileDialog(parent, caption)
        , m_takesName(takesName)
    {
    }

protected:
    void accept() override
    {
        const QFileInfo typed(selectedFiles().value(0));
        if (m_takesName && !typed.fileName().isEmpty() && !typed.isDir() && !m_takesName(typed.fileName()))
            selectFile(typed.filePath() + QLatin1Char('.') + extensionOf(selectedNameFilter()));
        QFileDialog::accept();
    }

private:
    // A reference, not a copy: the function must outlive the dialog, as it does inside
    // askWhereToSave.
    const std::function<bool(const QString&)>& m_takesName;
};

} // namespace

std::optional<QString> askWhereToSave(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                      const QStringList& filters, const std::function<bool(const QString&)>& takesName)
{
    SaveFileDialog dialog(parent, caption, takesName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(extensionOf(filters.value(0)));
    dialog.setDirectory(QFileInfo(suggestedPath).absolutePath());
    dialog.selectFile(QFileInfo(suggestedPath).fileName());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& filter) {
        dialog.setDefaultSuffix(extensionOf(filter));
        const QFileInfo typed(dialog.selectedFiles().value(0));
        // Only an extension that one of the filters has is replaced. From PNG to SVG, "run.1.png"
        // becomes "run.1.svg", since completeBaseName drops just the last part.
        const bool namedByAFilter = std::any_of(filters.begin(), filters.end(), [&](const QString& each) {
            return typed.suffix().compare(extensionOf(each), Qt::CaseInsensitive) == 0;
        });
        if (namedByAFilter)
            dialog.selectFile(typed.completeBaseName() + QLatin1Char('.') + extensionOf(filter));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
