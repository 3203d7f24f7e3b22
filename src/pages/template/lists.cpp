#include "pages/template/lists.h"

#include <QComboBox>
#include <QPushButton>

#include "pages/template/fieldchecks.h"
#include "platform/numbers.h"

namespace page {

void FillCommentList(const QString& stored, QComboBox* list)
{
    list->addItems(stored.split(QLatin1Char(';')));
    list->setCurrentIndex(0);
    list->setEditText(list->itemText(0));
}

void AddListEntry(QComboBox* list, QPushButton* remove)
{
    list->addItem(list->currentText());
    remove->setEnabled(true);
}

void AddSpacingEntry(QComboBox* list, QPushButton* remove)
{
    // The entry goes to the add-on as typed: one that reads two ways is refused as a word is.
    const platform::NumberStatus status = platform::testSingle(list->currentText());
    if (status == platform::NumberStatus::NotANumber || status == platform::NumberStatus::Ambiguous) {
        showNotANumberMessage(list->currentText());
        list->setFocus(Qt::OtherFocusReason);
        return;
    }
    AddListEntry(list, remove);
}

void RemoveListEntry(QComboBox* list, QPushButton* remove)
{
    // A text typed into the edit field is not an entry, even when it spells one.
    const int index = list->currentIndex();
    const bool typed = index >= 0 && list->currentText() != list->itemText(index);
    if (index >= 0 && !typed)
        list->removeItem(index);
    if (list->count() > 0) {
        list->setCurrentIndex(0);
        list->setEditText(list->itemText(0));
    }
    remove->setEnabled(list->count() > 0 && list->currentIndex() >= 0);
}

QStringList listEntries(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

} // namespace page
