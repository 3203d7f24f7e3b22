#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "pages/template/fieldchecks.h"
#include "store/settingsstore.h"

namespace forms {
class Form;
}

namespace page {

// What shows a row's value.
enum class Shown {
    Text,     // a text box or a label: the stored text as it stands
    Combo,    // a combo box: its items, the one equal to the stored text regardless of case selected
    Choice,   // option buttons or picture pairs: the member the stored value matches
    CheckBox, // a check box, its members its "1" and "0" states
    List,     // a proposal list: the entries of the stored text
};

// How OK writes a text box's or a combo's text: a number in AutoLISP number form, a string
// literal, or a string literal with the backslashes doubled; var.ini gets the text as typed.
// A row with none is shown (and checked), never saved.
enum class Written { Bare, Quoted, Path };
// How OK writes a choice's chosen code: bare, or between double quotes in the LSP line.
// A check box writes its "0" line unchecked, its "1" line checked or grayed; a list writes a
// comment line and a list line, and var.ini gets its entries joined by ";".
enum class CodeWritten { Bare, Quoted };

// Which member of a choice the stored value chooses.
enum class Match {
    Number,   // the member whose code equals the value as a number
    Exact,    // the member whose code equals the text, case included
    NoCase,   // the member whose code equals the text regardless of case
    Initials, // the member whose code begins with the text's first two letters, regardless of case
};

// How a check box shows the stored value.
enum class BoxShows {
    NonZero, // checked unless the value is the number 0
    State,   // 0 unchecked, 1 checked, 2 grayed (rounded); anything else keeps the design
};

// The controls a check box shows while checked and while not.
struct ShownWhile {
    QStringList checked = {};
    QStringList unchecked = {};
};

// Whether a text box shows its default when the stored text is empty.
enum class WhenStoredEmpty { ShowEmpty, ShowDefault };

// A choice's otherwise member that leaves every option of the choice unchosen.
inline constexpr const char* kNoneChosen = "";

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
    const char* control = nullptr; // the text box, label, list, combo or check box; choices name their members
    Shown shown = Shown::Text;
    std::optional<Written> written = {};         // text boxes and combos; none: never saved
    CodeWritten codeWritten = CodeWritten::Bare; // choices
    Match match = Match::Number;                 // choices
    BoxShows boxShows = BoxShows::NonZero;       // check boxes
    const char* closer = "";       // text and list forms: the LSP line after the value
    std::vector<Member> members = {};
    Check check = Check::None;
    // What an emptied field receives where the page differs from the key table's default; a
    // row without a key has only this one. Read it through defaultOf.
    store::Value ownDefault = {};
    const char* lspName = nullptr; // the LSP name where it differs from the key
    // The member chosen when the stored value matches none (kNoneChosen: no option chosen);
    // without one the choice keeps its design state.
    const char* otherwise = nullptr;
    WhenStoredEmpty whenEmpty = WhenStoredEmpty::ShowEmpty;
    QStringList items = {};        // a combo box's entries
    OwnCheck ownCheck = {};
    const char* seenAsFrench = nullptr;  // how messages name a field that has neither a
    const char* seenAsEnglish = nullptr; // caption nor a label of its own
    IniCondition iniWhen = {};     // two rows sharing a key, of which var.ini can keep one

    Setting& lsp(const char* name) { lspName = name; return *this; }
    Setting& orElse(const char* member) { otherwise = member; return *this; }
    // The page gives the field another default than its key's, and may show it for an empty stored text.
    Setting& withOwnDefault(store::Value value, WhenStoredEmpty empty = WhenStoredEmpty::ShowEmpty)
    {
        ownDefault = std::move(value);
        whenEmpty = empty;
        return *this;
    }
    Setting& checkedBy(OwnCheck check) { ownCheck = std::move(check); return *this; }
    Setting& seenAs(const char* french, const char* english) { seenAsFrench = french; seenAsEnglish = english; return *this; }
    Setting& iniOnlyWhen(IniCondition condition) { iniWhen = std::move(condition); return *this; }

    QString name() const { return QLatin1String(lspName ? lspName : key); }
    bool isField() const { return check != Check::None || ownCheck; }
    bool isSaved() const { return (shown != Shown::Text && shown != Shown::Combo) || written; }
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
Setting choice(const char* key, CodeWritten form, Match match, std::vector<Member> members);
// A check box with its "1" and "0" lines, and the controls it shows while checked and while not.
Setting checkBox(const char* key, const char* control, BoxShows shows, const char* checkedCloser,
                 const char* uncheckedCloser, ShownWhile showing = {});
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
