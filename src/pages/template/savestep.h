#pragma once

#include <QString>
#include <vector>

#include "lsp/lspwriter.h"

namespace forms {
class Form;
}

namespace page {

// How one row of a save table turns its control into an LSP value and a var.ini value.
enum class ValueForm {
    Bare,         // a number, written in AutoLISP number form; var.ini gets the text as typed
    Quoted,       // a string literal; var.ini gets the text
    Path,         // a string literal with the backslashes doubled; var.ini gets the text
    Member,       // an option button, picture pair or check box: written when chosen, its code bare
    QuotedMember, // the same with the code between double quotes in the LSP line
    List,         // a proposal list: a comment line and a list line; var.ini gets the entries joined by ";"
};

// One row of a save table, in print order. For a member, code is written when the member is
// chosen: an option button that is selected, a picture pair whose selected look is visible,
// a check box whose state is the code ("1" checked, "0" not). For a list, closer is the
// comment line.
struct SaveRow {
    ValueForm form;
    const char* key;
    const char* control;
    const char* code;
    const char* closer;
};

struct SaveTable {
    const char* lspFile; // appended to VariablesDir "\" CurrentUser, begins with "\"
    const char* section; // the var.ini section as written
    std::vector<SaveRow> rows;
};

// Builds the whole LSP text and every var.ini write from the page's controls, then writes
// both files whole or neither. On any refusal or failure the user is told which file or
// setting and why, nothing is written and false is returned.
bool saveSettings(const forms::Form& form, const SaveTable& table);

// The same without writing: the LSP lines and the var.ini writes a save would make, or the
// reason it would be refused (tests, benchmarks).
struct SavePlan {
    QString refusal;
    lsp::SaveFiles files;
};
SavePlan planSave(const forms::Form& form, const SaveTable& table);

} // namespace page
