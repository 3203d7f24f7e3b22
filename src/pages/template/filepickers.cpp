/*
 * Puts the result of a file prompt in the caller's CommonDialog, so a name picked through one
 * function is what the other finds there.
 */
#include "pages/template/filepickers.h"

#include <QLineEdit>

#include "legends/legends.h"
#include "platform/prompter.h"

namespace page {

void PickFilePath(CommonDialog& dialog, QLineEdit* field, int titleLegend, int filterLegend)
{
    // Passes the field's text, not the dialog's last name, so a hand-typed path counts; an
    // unchanged result skips setText, which would reset the cursor and undo history.
    dialog.fileName = platform::pickFile(legends::GetLegends(titleLegend), legends::GetLegends(filterLegend), field->text());
    if (dialog.fileName != field->text())
        field->setText(dialog.fileName);
}

void ShowPickedFile(CommonDialog& dialog, const QString& title, const QString& filter)
{
    // The dialog still holds the last name it had on this page.
    dialog.fileName = platform::pickFile(title, filter, dialog.fileName);
    platform::prompter().information(QStringLiteral("Sélecteur de fichiers"),
                                     QStringLiteral("Vous avez choisi : ") + dialog.fileName);
}

} // namespace page
