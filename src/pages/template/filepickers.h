#pragma once

#include <QString>

class QLineEdit;

namespace page {

// A page's one file-open dialog: all its pickers share it, so it remembers the last file
// name it held while the page is open.
struct CommonDialog {
    QString fileName;
};

// Presets the dialog to the field's text and puts the chosen name into the field; a dialog
// cancelled or confirmed without a file chosen leaves the field as it was. Title and filter
// are legends.
void PickFilePath(CommonDialog& dialog, QLineEdit* field, int titleLegend, int filterLegend);

// Shows the dialog with a fixed title and filter and only tells which name it holds.
void ShowPickedFile(CommonDialog& dialog, const QString& title, const QString& filter);

} // namespace page
