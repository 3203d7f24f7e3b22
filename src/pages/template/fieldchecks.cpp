#include "pages/template/fieldchecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "forms/form.h"
#include "legends/legends.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/prompter.h"
#include "pages/template/fieldnames.h"
#include "pages/template/settings.h"

namespace page {
namespace {

struct Steps {
    enum class Point { Convert, Six, None } point;
    bool sign;
    enum class Bound { None, Color, Zoom } bound;
};

Steps stepsOf(Check check)
{
    switch (check) {
    case Check::Number: return {Steps::Point::Convert, true, Steps::Bound::None};
    case Check::NumberNoSign: return {Steps::Point::Convert, false, Steps::Bound::None};
    case Check::NumberPointSix: return {Steps::Point::Six, true, Steps::Bound::None};
    case Check::NumberNoPoint: return {Steps::Point::None, true, Steps::Bound::None};
    case Check::Color: return {Steps::Point::None, true, Steps::Bound::Color};
    case Check::ColorZoom: return {Steps::Point::None, true, Steps::Bound::Zoom};
    case Check::DefaultText:
    case Check::None: break;
    }
    return {Steps::Point::None, false, Steps::Bound::None};
}

} // namespace

QString ambiguousNumberProblem(const QString& text)
{
    const std::optional<platform::GroupedReadings> readings = platform::groupedReadings(text);
    if (!readings)
        return {};
    return platform::say("« %1 » se lit de deux façons : écrivez %2 sans séparateur de milliers, ou %3 pour un nombre décimal",
                         "“%1” can be read two ways: write %2 without the thousands separator, or %3 for a decimal number")
        .arg(text.trimmed(), readings->whole, readings->decimal);
}

CheckResult runCheck(Check check, const QString& text, const QString& defaultText)
{
    CheckResult result{text};
    if (check == Check::None)
        return result;
    if (result.text.isEmpty())
        result.text = defaultText;
    if (check == Check::DefaultText)
        return result;

    const Steps steps = stepsOf(check);
    if (result.text.startsWith(QLatin1Char('.'))) {
        if (steps.point == Steps::Point::Six)
            result.text = QStringLiteral("6");
        else if (steps.point == Steps::Point::Convert)
            if (const auto number = platform::toDouble(result.text))
                result.text = platform::numberText(*number + 0);
    }
    const platform::NumberStatus status = platform::testSingle(result.text);
    if (status == platform::NumberStatus::NotANumber || status == platform::NumberStatus::Ambiguous) {
        result.rejected = true;
        return result;
    }
    const std::optional<double> number = platform::toDouble(result.text);
    if (steps.sign && number && *number < 0)
        result.text = platform::numberText(std::fabs(*number));
    // A number beyond double precision cannot be read back, and counts as above the bound.
    const std::optional<double> value = platform::toDouble(result.text);
    if (steps.bound == Steps::Bound::Color && (!value || *value > 256))
        result.text = QStringLiteral("255");
    else if (steps.bound == Steps::Bound::Zoom && (!value || *value > 255))
        result.text = defaultText;
    // A number beyond double precision that no bound brought back is no number the add-on can
    // read, and OK would refuse it: the field refuses it now, as it refuses a word.
    if (!platform::toDouble(result.text))
        result.rejected = true;
    return result;
}

void showNotANumberMessage(const QString& rejected, const QString& field)
{
    const QString title = legends::GetLegends(791);
    // "Not a number" would be untrue of "1,600": say what it reads as, and how to write it.
    const QString problem = ambiguousNumberProblem(rejected);
    if (problem.isEmpty())
        platform::prompter().information(title, legends::GetLegends(790));
    else if (field.isEmpty())
        platform::prompter().information(title, problem + QLatin1Char('.'));
    else
        platform::prompter().information(title, platform::say("Le réglage %1 %2.", "The setting %1 %2.").arg(field, problem));
}

FieldChecks::FieldChecks(forms::Form& form, store::Group group, const std::vector<Setting>& settings,
                         std::vector<QWidget*> leavingButtons, QWidget* aboutButton)
    : QObject(&form), m_form(form), m_group(group), m_leaving(std::move(leavingButtons)), m_about(aboutButton)
{
    for (const Setting& setting : settings) {
        if (!setting.isField())
            continue;
        const QString name = QString::fromLatin1(setting.control);
        form.whenBuilt(name, [this, name, &setting] { m_fields.insert(m_form.get<QLineEdit>(name), &setting); });
    }
    // One filter for the whole application: presses anywhere in the window are looked at
    // before they move the focus, and the fields' own focus events pass here too.
    qApp->installEventFilter(this);
}

FieldChecks::~FieldChecks()
{
    qApp->removeEventFilter(this);
}

CheckResult FieldChecks::check(const forms::Form& form, store::Group group, const Setting& setting,
                               const QString& text)
{
    CheckResult result = runCheck(setting.check, text, defaultOf(group, setting).text());
    if (!result.rejected && setting.ownCheck)
        result = setting.ownCheck(form, result.text);
    return result;
}

bool FieldChecks::checkField(QLineEdit* field)
{
    const Setting* row = m_fields.value(field);
    if (!row || m_state == State::Checking)
        return true;
    m_state = State::Checking;
    const CheckResult result = check(m_form, m_group, *row, field->text());
    if (field->text() != result.text)
        field->setText(result.text);
    // A field the user cannot see (one placed outside the window) must not hold the focus:
    // the message would name nothing the user can find. OK puts its default back and says so.
    if (result.rejected && !userCanReach(m_form, field)) {
        m_state = State::Idle;
        return true;
    }
    if (result.rejected) {
        showNotANumberMessage(result.text, settingWithKey(m_form, *row));
        field->setFocus(Qt::OtherFocusReason);
        // After the focus event that is running now, which would clear the selection.
        QMetaObject::invokeMethod(field, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    m_state = State::Idle;
    return !result.rejected;
}

bool FieldChecks::vetoFocusMove(QObject* target)
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!field || !m_fields.contains(field) || target == field)
        return false;
    // A passed check leaves a text that passes again unchanged, so the focus-out that
    // follows may run it once more.
    return !checkField(field);
}

// The rule, event by event (true: the event is stopped here):
//  - a press at the window, before the focus moves: a press on a leaving button ("Choisir",
//    "Annuler") lets the focus go unchecked, for leaving saves nothing; a press on About runs
//    the check and, when it fails, opens the About box all the same once the message is
//    closed; a press on any other control runs the check, and a failed check stops the press;
//  - the press at the control: stopped when its focus move came out of a rejected field;
//  - Tab and Shift+Tab in a field: stopped when the check fails;
//  - a field's focus-out: checks the field, unless the focus went to another window or a
//    pop-up, to a leaving button, or a check is already running (its message box is up).
bool FieldChecks::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched == m_form.windowHandle())
            return pressAtWindow(*static_cast<QMouseEvent*>(event));
        return pressAtControl(watched);
    case QEvent::KeyPress:
        return keyPress(watched, *static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && m_fields.contains(field))
            field->selectAll();
        return false;
    case QEvent::FocusOut:
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && m_fields.contains(field))
            focusOut(field, static_cast<QFocusEvent*>(event)->reason());
        return false;
    default:
        return false;
    }
}

bool FieldChecks::pressAtWindow(const QMouseEvent& press)
{
    // A press that was refused is over once the next one reaches the window.
    if (m_state == State::RefusedPress)
        m_state = State::Idle;
    if (m_state == State::Checking)
        return false;
    QWidget* taker = m_form.childAt(press.position().toPoint());
    while (taker && !(taker->focusPolicy() & Qt::ClickFocus) && taker != &m_form)
        taker = taker->parentWidget();
    if (!taker || taker == &m_form || !taker->isEnabled())
        return false;
    if (QWidget* proxy = taker->focusProxy())
        taker = proxy;
    if (taker == QApplication::focusWidget() || taker->isAncestorOf(QApplication::focusWidget()))
        return false;
    if (std::find(m_leaving.begin(), m_leaving.end(), taker) != m_leaving.end()) {
        m_state = State::LeavingPress;
        return false;
    }
    if (taker == m_about && vetoFocusMove(taker)) {
        // The About box opens all the same; the field keeps the focus it was given back.
        QMetaObject::invokeMethod(static_cast<QAbstractButton*>(m_about), &QAbstractButton::click,
                                  Qt::QueuedConnection);
        return true;
    }
    return vetoFocusMove(taker);
}

bool FieldChecks::pressAtControl(QObject* control)
{
    if (m_state != State::RefusedPress)
        return false;
    m_state = State::Idle;
    return control->isWidgetType() && static_cast<QWidget*>(control)->window() == &m_form;
}

bool FieldChecks::keyPress(QObject* watched, const QKeyEvent& key)
{
    // Only the keys that move the focus; Ctrl+Tab and the like do not.
    const bool movesFocus = (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
                            && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (movesFocus && m_fields.contains(qobject_cast<QLineEdit*>(watched)))
        return vetoFocusMove(nullptr);
    return false;
}

void FieldChecks::focusOut(QLineEdit* field, Qt::FocusReason reason)
{
    // Another window or a pop-up taking the focus does not leave the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !m_form.isVisible())
        return;
    if (m_state == State::LeavingPress) {
        m_state = State::Idle;
        return;
    }
    const bool passed = checkField(field);
    if (!passed && reason == Qt::MouseFocusReason)
        m_state = State::RefusedPress;
}

} // namespace page
