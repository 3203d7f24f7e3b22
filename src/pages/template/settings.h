#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "pages/template/fieldchecks.h"
#include "store/settingsstore.h"

namespace forms {
class Form;
}

namespace page {

// How a row's value is written, as the row functions below may pair it with what shows it:
// a text box's or a combo's text bare, quoted or as a path, a choice's code bare or quoted.
// A check box and a list have one form each, so no wrong pairing can be built.
enum class Written { Bare, Quoted, Path };
enum class CodeWritten { Bare, Quoted };

// How OK writes a setting to the LSP file and to var.ini, as the row functions set it.
enum class ValueForm {
    None,         // shown (and checked), never saved
    Bare,         // a number, written in AutoLISP number form; var.ini gets the text as typed
    Quoted,       // a string literal; var.ini gets the text
    Path,         // a string literal with the backslashes doubled; var.ini gets the text
    Member,       // a choice: the chosen member's code, bare
    QuotedMember, // the same with the code between double quotes in the LSP line
    Check,        // a check box: its "0" line unchecked, its "1" line checked or grayed
    List,         // a proposal list: a comment line and a list line; var.ini gets the entries joined by ";"
};

// How the load step shows the stored value.
enum class Show {
    Nothing,  // the control keeps its design state
    Text,     // a text box or label receives the stored text as it stands
    Number,   // the member whose code equals the value as a number is chosen
    Exact,    // the member whose code equals the text, case included
    NoCase,   // the member whose code equals the text regardless of case
    Initials, // the member whose code begins with the text's first two letters, regardless of case
    NonZero,  // a check box: checked unless the value is the number 0
    State,    // a check box: 0 unchecked, 1 checked, 2 grayed (rounded); anything else keeps the design
    List,     // a proposal list: the entries of the stored text
    Combo,    // a combo box: its items, the one equal to the text regardless of case selected
};

// One member of a choice: an option button, a picture pair ("Image16" for Image16(0) and
// Image16(1)) or a check box state. The code is written when the member is chosen, with the
// closer after it; a picture pair shows its preview elements while chosen.
struct Member {
    const char* control;
    const char* code;
    const char* closer;
    QStringList shows = {};
};

// A page's own check, run after the family check has accepted the text: it may read the
// page's other fields and returns the text the field keeps, or sets rejected.
using OwnCheck = std::function<CheckResult(const forms::Form& form, const QString& text)>;

// Whether OK writes a row's value to var.ini; its LSP line is written all the same.
using IniCondition = std::function<bool(const forms::Form& form)>;

// One setting of a page: everything the load step, the field checks and OK need to know of
// it. Build rows with the functions below.
struct Setting {
    const char* key = nullptr;     // the var.ini key as written (the store is read without regard to case)
    const char* control = nullptr; // the text box, label, list or combo; choices name their members
    ValueForm form = ValueForm::None;
    Show show = Show::Text;
    const char* closer = "";       // text and list forms: the LSP line after the value
    std::vector<Member> members = {};
    Check check = Check::None;
    // What an emptied field receives where the page differs from the key table's default; a
    // row without a key has only this one. Read it through defaultOf.
    store::Value ownDefault = {};
    const char* lspName = nullptr; // the LSP name where it differs from the key
    const char* otherwise = nullptr; // the member chosen when the stored value matches none
    bool clearsOnMiss = false;     // no member chosen when the stored value matches none
    bool emptyShowsDefault = false; // an empty stored text shows the field's default
    QStringList items = {};        // a combo box's entries
    OwnCheck ownCheck = {};
    const char* seenAsFrench = nullptr;  // how messages name a field that has neither a
    const char* seenAsEnglish = nullptr; // caption nor a label of its own
    IniCondition iniWhen = {};     // two rows sharing a key, of which var.ini can keep one

    Setting& lsp(const char* name) { lspName = name; return *this; }
    Setting& orElse(const char* member) { otherwise = member; return *this; }
    Setting& clearOnMiss() { clearsOnMiss = true; return *this; }
    Setting& defaultWhenEmpty() { emptyShowsDefault = true; return *this; }
    // The page gives the field another default than its key's.
    Setting& withOwnDefault(store::Value value) { ownDefault = std::move(value); return *this; }
    // A check box: the controls shown while it is checked and while it is not.
    Setting& showing(QStringList whenChecked, QStringList whenUnchecked)
    {
        members.at(0).shows = std::move(whenChecked);
        members.at(1).shows = std::move(whenUnchecked);
        return *this;
    }
    Setting& checkedBy(OwnCheck check) { ownCheck = std::move(check); return *this; }
    Setting& seenAs(const char* french, const char* english) { seenAsFrench = french; seenAsEnglish = english; return *this; }
    Setting& iniOnlyWhen(IniCondition condition) { iniWhen = std::move(condition); return *this; }

    QString name() const { return QLatin1String(lspName ? lspName : key); }
    bool isField() const { return check != Check::None || ownCheck; }
};

using Settings = std::vector<Setting>;

// Field defaults as the tables write them: n(20), d(2.5), t("ARMINF").
namespace defaults {
inline store::Value n(qint16 number) { return store::Value::fromInteger(number); }
inline store::Value d(double number) { return store::Value::fromDecimal(number); }
inline store::Value t(const char* text) { return store::Value::fromText(QString::fromUtf8(text)); }
} // namespace defaults

// A text box: shown as stored, checked on exit, saved in its form; its default is its key's.
Setting field(const char* control, const char* key, Written form, Check check, const char* closer);
// A text box shown and saved as typed, with no check.
Setting text(const char* control, const char* key, Written form, const char* closer);
// A text box checked on exit that no key loads or saves.
Setting unsavedField(const char* control, Check check, store::Value fallback);
// A label that shows a stored value.
Setting label(const char* control, const char* key);
// A choice among option buttons or picture pairs.
Setting choice(const char* key, CodeWritten form, Show show, std::vector<Member> members);
// A check box with its "1" and "0" lines.
Setting checkBox(const char* key, const char* control, Show show, const char* checkedCloser,
                 const char* uncheckedCloser);
// A proposal list and the comment line written before it.
Setting list(const char* key, const char* control, const char* comment);
// A combo box of fixed entries, saved as its text between double quotes.
Setting combo(const char* key, const char* control, QStringList items, const char* closer);

// The default of a row in a page of the group: the row's own, else its key's at this moment.
store::Value defaultOf(store::Group group, const Setting& setting);

// The stored value of a key, found without regard to case as the settings files do.
const store::Value& storedValue(store::Group group, const QString& key);

// Load step: each row's stored value into its control. Text boxes and labels first, then
// the choices, check boxes, lists and combos in table order; choosing an option button
// raises its click as the user's would.
void fillFromStore(forms::Form& form, store::Group group, const Settings& settings);

// Option buttons chosen from the program. select raises the button's click when it was not
// chosen before, as a user's click would; setOptionSilently raises nothing and may leave a
// group with no member chosen.
void selectOption(forms::Form& form, const char* option);
void setOptionSilently(forms::Form& form, const char* option, bool on);

// Whether a control is chosen: an option button selected, a picture pair's selected look
// visible, a check box checked.
bool isChosen(const forms::Form& form, const QString& control);

// The member of a choice that is chosen, or nullptr.
const Member* chosenMember(const forms::Form& form, const Setting& setting);

} // namespace page
