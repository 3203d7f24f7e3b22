#pragma once

#include <QString>
#include <QStringList>

#include "lsp/lspwriter.h"

class QWidget;

namespace forms {
class Form;
}

namespace page {

struct PageSpec;
struct Setting;

// What OK would write, or why it must not. Every value is checked before anything is
// written: a refusal names the field as the user sees it (its tab, frame and label) and the
// control where the user can mend it. A value that no control lets the user change (a
// disabled field, a hidden one, one outside the window) never blocks the save: it is saved
// as its default and named in reset.
struct SavePlan {
    QString refusal;
    QWidget* mendAt = nullptr;
    QStringList reset;
    lsp::SaveFiles files;
};
SavePlan planSave(const forms::Form& form, const PageSpec& spec);

// Builds the plan, then writes both files whole or neither. On a refusal or a failure the
// user is told which field or file and why, is taken to the field, nothing is written and
// false is returned; the page stays open with its edits.
bool saveSettings(forms::Form& form, const PageSpec& spec);

// Brings the control in front of the user: its tab selected, the focus on it.
void takeUserTo(QWidget* control);

} // namespace page
