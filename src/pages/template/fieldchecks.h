#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <vector>

#include "store/settingsstore.h"

class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QWidget;

namespace forms {
class Form;
}

namespace page {

struct Setting;

// The checks a text field runs when it loses the focus.
enum class Check {
    None,           // no check of its own
    Number,         // CheckNumberText
    NumberNoSign,   // CheckNumberText, no sign step
    NumberPointSix, // CheckNumberText, point gives "6"
    NumberNoPoint,  // CheckNumberText, no point step
    Color,          // CheckColorText
    ColorZoom,      // CheckColorText, zoom bound
    DefaultText,    // DefaultEmptyText
};

struct CheckResult {
    QString text;
    // Not a number, one beyond double precision, or one that reads two ways under the
    // regional settings (ambiguousNumberProblem): the user is told and the field keeps its text.
    bool rejected = false;
};

// How a refusal says that a number reads two ways under the regional settings ("1,600"
// under English settings) and how to write it instead; the empty text when it does not.
QString ambiguousNumberProblem(const QString& text);

// The check itself, on the field's text; the default as the field would show it.
CheckResult runCheck(Check check, const QString& text, const QString& defaultText);

// Runs a page's checks from the fields' focus events: each field selects its whole text on
// entry and is checked when the focus leaves it. A field that fails keeps the focus: the
// click or key that would have moved the focus away does not take effect, so OK never saves
// a text the user was just told is wrong. Leaving the page saves nothing, so a click on a
// leaving button runs no check; the About button's click acts after the check.
class FieldChecks : public QObject {
    Q_OBJECT
public:
    FieldChecks(forms::Form& form, store::Group group, const std::vector<Setting>& settings, std::vector<QWidget*> leavingButtons,
                QWidget* aboutButton);
    ~FieldChecks() override;

    // The check a field runs on exit, on a text: the family check, then the page's own.
    static CheckResult check(const forms::Form& form, store::Group group, const Setting& setting, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the filter stands between the events of one click. The toolkit delivers a click
    // as: the press at the window (before the focus moves), the focus-out of the field the
    // focus leaves, then the press at the control under the mouse.
    enum class State {
        Idle,
        LeavingPress, // a press on a leaving button moves the focus: the field's focus-out checks nothing
        Checking,     // a field's check runs and its message may be up: nothing else is checked
        RefusedPress, // a press moved the focus out of a field whose check failed: it must not act
    };

    bool pressAtWindow(const QMouseEvent& press);
    bool pressAtControl(QObject* control);
    bool keyPress(QObject* watched, const QKeyEvent& key);
    void focusOut(QLineEdit* field, Qt::FocusReason reason);
    // Checks the field now, as leaving it would. Returns false when it was rejected.
    bool checkField(QLineEdit* field);
    bool vetoFocusMove(QObject* target);

    forms::Form& m_form;
    store::Group m_group; // where the fields' keys, and so their defaults, are
    QHash<QLineEdit*, const Setting*> m_fields;
    std::vector<QWidget*> m_leaving;
    QWidget* m_about;
    State m_state = State::Idle;
};

// The field-check message on a rejected text, under the title of legend 791: legend 790
// ("not a number"), or for a number that reads two ways, how to write it, after the field
// named as refusals name it ("« tab » › « label » (key)") when one is given.
void showNotANumberMessage(const QString& rejected, const QString& field = {});

} // namespace page
