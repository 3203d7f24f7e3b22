#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace page {

// Proposal lists: a combo box whose entries are stored as one text joined by ";".

// Each ";" ends an entry (empty ones too) and the piece after the last one is always an
// entry; the edit field then shows the first entry.
void FillCommentList(const QString& stored, QComboBox* list);
// Appends the edit field's text as it stands and enables the remove button.
void AddListEntry(QComboBox* list, QPushButton* remove);
// The same for numbers only: a text that is not a number gets the field-check message and
// the focus goes back to the list.
void AddSpacingEntry(QComboBox* list, QPushButton* remove);
// Removes the selected entry (none when the edit text is the user's own), selects the first
// entry and enables the remove button only while an entry is selected.
void RemoveListEntry(QComboBox* list, QPushButton* remove);

QStringList listEntries(const QComboBox* list);

} // namespace page
