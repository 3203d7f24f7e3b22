#pragma once

// What a page's tables promise, counted from them for the tests that would otherwise restate
// them by hand: a new setting then changes the golden files and no test.

#include <QStringList>

#include "pages/template/settingspage.h"

namespace fromtables {

// The LSP lines OK writes for the page as it stands, from its settings table: one for each
// saved text box, combo and check box, two for a proposal list (its comment line and its
// entries), and one for each chosen member of a choice (every member of a group left as
// built because the stored code matched none, and none when no member is chosen).
int lspLines(const page::SettingsPage& page);

// One round of the Tab key from the control that has the focus, in the design's focus
// order, back to that control: the controls that take the focus from Tab, enabled, not
// hidden and within the window the user sees, and of an option group only its stop (its
// chosen option, or its first when none is chosen). Of the tabs, only the one in front, its
// controls right after its tab row, as on a property sheet. Object names, as uitest::focusName
// gives them.
QStringList tabRound(const page::SettingsPage& page);

} // namespace fromtables
