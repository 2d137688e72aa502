#include "SaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// "PNG (*.png)" -> "png".
QString extensionOf(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

} // namespace

std::optional<SaveChoice> askWhereToSave(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                         const QStringList& filters)
{
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(extensionOf(filters.value(0)));
    dialog.setDirectory(QFileInfo(suggestedPath).absolutePath());
    dialog.selectFile(QFileInfo(suggestedPath).fileName());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& filter) {
        dialog.setDefaultSuffix(extensionOf(filter));
        const QFileInfo typed(dialog.selectedFiles().value(0));
        const bool namedByAFilter = std::any_of(filters.begin(), filters.end(), [&](const QString& each) {
            return typed.suffix().compare(extensionOf(each), Qt::CaseInsensitive) == 0;
        });
        if (namedByAFilter)
            dialog.selectFile(typed.completeBaseName() + QLatin1Char('.') + extensionOf(filter));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return SaveChoice{dialog.selectedFiles().first(), dialog.selectedNameFilter()};
}
