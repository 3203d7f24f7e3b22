#include "pages/template/filepickers.h"

#include <QLineEdit>

#include "legends/legends.h"
#include "platform/prompter.h"

namespace page {

void PickFilePath(CommonDialog& dialog, QLineEdit* field, int titleLegend, int filterLegend)
{
    dialog.fileName = field->text();
    const QString title = legends::GetLegends(titleLegend);
    const QString filter = legends::GetLegends(filterLegend);
    const QString chosen = platform::filePicker().openFile(title, filter, dialog.fileName);
    if (chosen.isEmpty())
        return;
    dialog.fileName = chosen;
    field->setText(chosen);
}

void ShowPickedFile(CommonDialog& dialog, const QString& title, const QString& filter)
{
    // The dialog still holds the last name it had on this page.
    const QString chosen = platform::filePicker().openFile(title, filter, dialog.fileName);
    if (!chosen.isEmpty())
        dialog.fileName = chosen;
    platform::prompter().information(QStringLiteral("Sélecteur de fichiers"),
                                     QStringLiteral("Vous avez choisi : ") + dialog.fileName);
}

} // namespace page
