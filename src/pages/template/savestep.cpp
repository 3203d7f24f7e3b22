/*
 * Turns the state of a page's controls into LSP lines and var.ini writes, and has both files
 * written together. saveSettings first builds the whole form and makes sure that the page was
 * filled from stored values, then has planSave walk the settings in table order. Planner adds each
 * row's output to the SavePlan or stops at the first refusal, and only a plan without one reaches
 * lsp::writeSaveFiles. Values replaced by their defaults are collected on the way and told to the
 * user once the save has succeeded.
 */
#include "pages/template/savestep.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>

#include "forms/controls.h"
#include "forms/form.h"
#include "pages/template/fieldnames.h"
#include "pages/template/lists.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "pages/template/settingspage.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "store/installinfo.h"
#include "store/loaders.h"
#include "store/settingsstore.h"

namespace page {
namespace {

using platform::quoted;
using platform::say;

// A read gives back at most this many characters of a value.
constexpr int kLongestValue = 254;

// A label, or no control at all, gives the empty text, which then goes through the same checks as
// a typed one. For a combo box it is the edit field's text, whether or not it is an entry.
QString textOf(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return {};
}

// Why var.ini or the LSP file cannot take the value, or the empty text.
QString valueProblem(const QString& value)
{
    for (const QChar c : value) {
        if (c == QChar::Null)
            return say("contient un caractère nul", "holds a NUL character");
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return say("contient un saut de ligne", "holds a line break");
        // Goes through the text one UTF-16 unit at a time, so the message names the first one that
        // fails. The code is padded to four digits: a Greek omega, 0x3C9, is named U+03C9.
        if (!platform::encodeCp1252(QString(c)))
            return say("contient le caractère « %1 » (U+%2), que les fichiers de réglages ne peuvent pas contenir",
                       "holds the character “%1” (U+%2), which the settings files cannot hold")
                .arg(c)
                .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    // A value of 254 characters passes, one of 255 does not. For a list the joined text counts:
    // three entries of 84 make 252, and the two separators bring it to exactly 254.
    if (value.size() > kLongestValue)
        return say("compte %1 caractères, alors que var.ini n'en rend que %2",
                   "has %1 characters, while var.ini gives back only %2")
            .arg(value.size())
            .arg(kLongestValue);
    return {};
}


// Why the user cannot change a control.
QString outOfReach(const forms::Form& form, const PageSpec& spec, const QWidget* control);

// Keeps references only, so the form, the spec and the plan must outlive it. It writes into the
// plan as it goes: after a refusal the lines of earlier rows are still there, and only the refusal
// text tells that they must not be written.
class Planner {
public:
    Planner(const forms::Form& form, const PageSpec& spec, SavePlan& plan) : m_form(form), m_spec(spec), m_plan(plan) {}

    // Adds the row's lines and writes; false when the save is refused.
    bool add(const Setting& setting)
    {
        const QWidget* control = setting.control ? m_form.control(QLatin1String(setting.control)) : nullptr;
        switch (setting.shown) {
        case Shown::Text:
        case Shown::Combo:
            // A row with no written form, such as those that label and unsavedField make, is there
            // to be shown and adds nothing to either file.
            return setting.written ? addValue(setting, *setting.written, control, textOf(control)) : true;
        case Shown::CheckBox:
            // One line at most: the members of a check box stand for its two states, and
            // chosenMember finds the one that fits.
            if (const Member* member = chosenMember(m_form, setting))
                addMember(setting, *member);
            return true;
        case Shown::Choice:
            // Each member is tested on its own: a picker left as built has every pair chosen,
            // and each writes its line.
            for (const Member& member : setting.members)
                if (isChosen(m_form, QLatin1String(member.control)))
                    addMember(setting, member);
            return true;
        case Shown::List: {
            QStringList entries = listEntries(qobject_cast<const QComboBox*>(control));
            // An empty list is stored as the single entry "Aucun" and comes back as that entry. An
            // empty text would come back as one empty entry, since splitting it still yields a
            // piece.
            if (entries.isEmpty())
                entries << QStringLiteral("Aucun");
            const QString joined = entries.join(QLatin1Char(';'));
            // Tested on the joined text before anything is added, so a refused list leaves neither
            // a line nor a write of its own.
            if (const QString problem = valueProblem(joined); !problem.isEmpty())
                return refuse(setting, control, problem);
            // Here the closer is a line of its own ahead of the list, while in the other rows it
            // is passed to settingLine with the value.
            line(QString::fromUtf8(setting.closer));
            line(lsp::listLine(setting.name(), entries));
            write(setting, joined);
            return true;
        }
        }
        return true;
    }

private:
    void addMember(const Setting& setting, const Member& member)
    {
        const QString code = QLatin1String(member.code);
        // Quotes go into the LSP line only; var.ini gets the bare code. A check box is written
        // bare whatever its codeWritten says. Codes come from the page's table, not from the user,
        // so they skip valueProblem.
        const bool quoted = setting.shown == Shown::Choice && setting.codeWritten == CodeWritten::Quoted;
        const QString value = quoted ? lsp::stringLiteral(code) : code;
        line(lsp::settingLine(setting.name(), value, QString::fromUtf8(member.closer)));
        write(setting, code);
    }

    bool addValue(const Setting& setting, Written form, const QWidget* control, QString text)
    {
        QString problem = problemOf(form, text);
        // A field within the user's reach is refused, so that the user can correct it. Only an
        // impossible value out of reach is replaced; a valid one there is saved as it stands.
        if (!problem.isEmpty() && !userCanReach(m_form, control)) {
            // The user could not mend it here: the setting goes back to its default.
            text = defaultOf(m_spec.group, setting).text();
            // Noted before the default is tested, so the entry is in the plan even when that
            // default is refused as well.
            m_plan.reset << say("%1 : %2", "%1: %2")
                                .arg(settingWithKey(m_form, setting), outOfReach(m_form, m_spec, control));
            // The default passes the same checks, since the literals below are taken without a
            // further test. One that fails them refuses the save after all.
            problem = problemOf(form, text);
        }
        if (!problem.isEmpty())
            return refuse(setting, control, problem);
        QString value;
        switch (form) {
        case Written::Bare:
            // Dereferencing is sound here and for the path below because problemOf has already
            // refused a text for which the literal is empty. A new written form that can fail
            // needs its own test there.
            value = *lsp::numberLiteral(text);
            break;
        case Written::Path:
            value = *lsp::pathLiteral(text);
            break;
        case Written::Quoted:
            value = lsp::stringLiteral(text);
            break;
        }
        line(lsp::settingLine(setting.name(), value, QString::fromUtf8(setting.closer)));
        // var.ini receives the text as the field holds it, not the LSP literal, so the page shows
        // the same text when it is filled again.
        write(setting, text);
        return true;
    }

    QString problemOf(Written form, const QString& text) const
    {
        // The general checks come first, so a number or path with a line break in it is reported
        // for the line break.
        if (QString problem = valueProblem(text); !problem.isEmpty())
            return problem;
        if (form == Written::Bare && !lsp::numberLiteral(text)) {
            // From the most precise reason to the least: two possible readings, then too large,
            // then not a number at all.
            if (QString ambiguous = ambiguousNumberProblem(text); !ambiguous.isEmpty())
                return ambiguous;
            if (platform::testSingle(text) == platform::NumberStatus::Overflow)
                return say("« %1 » est un nombre trop grand", "“%1” is too large a number").arg(text);
            return say("« %1 » n'est pas un nombre", "“%1” is not a number").arg(text);
        }
        if (form == Written::Path && !lsp::pathLiteral(text))
            return say("est un chemin trop long", "is too long a path");
        return {};
    }

    bool refuse(const Setting& setting, const QWidget* control, const QString& problem)
    {
        // Both texts go in through one arg call, so a "%2" inside the first is left alone instead
        // of being taken for a placeholder. The full stop is added here, which is why the problem
        // texts end without one.
        m_plan.refusal = say("Le réglage %1 %2.", "The setting %1 %2.").arg(settingWithKey(m_form, setting), problem);
        // The form is const while planning, but the caller has to move the focus to this control.
        // It may be null, for a row without a control.
        m_plan.mendAt = const_cast<QWidget*>(control);
        return false;
    }

    void line(const QString& text) { m_plan.files.lspLines.append(text); }
    void write(const Setting& setting, const QString& value)
    {
        // The condition holds back the var.ini write only: the callers have added the LSP line by
        // then.
        if (setting.iniWhen && !setting.iniWhen(m_form))
            return;
        m_plan.files.iniWrites.append({QLatin1String(m_spec.save->section), QLatin1String(setting.key), value});
    }

    const forms::Form& m_form;
    const PageSpec& m_spec;
    SavePlan& m_plan;
};

// Why the user cannot change a control: the choice that hides it, its being disabled, or
// its place outside the window.
QString outOfReach(const forms::Form& form, const PageSpec& spec, const QWidget* control)
{
    if (!control)
        return say("aucun champ de la page ne le montre", "no field of the page shows it");
    // Visibility is asked relative to the form, so a form that is not on screen itself does not
    // make its controls count as hidden.
    if (!control->isVisibleTo(&form)) {
        // A choice whose members show the control, or a frame around it, while chosen.
        for (const Setting& setting : spec.settings) {
            for (const Member& member : setting.members) {
                // Climbs from the control to the form, which is left out, so a member that shows a
                // frame accounts for everything inside it. The first such member in table order
                // names the choice.
                const bool shows = std::any_of(member.shows.begin(), member.shows.end(), [&](const QString& name) {
                    for (const QWidget* w = control; w && w != &form; w = w->parentWidget())
                        if (w->objectName() == name)
                            return true;
                    return false;
                });
                if (!shows)
                    continue;
                // Both members of a check box stand for the same box, so the row's own control is
                // taken; in a choice each member has its own.
                const QString chooserName = QLatin1String(setting.shown == Shown::CheckBox ? setting.control : member.control);
                // A picture pair is two pictures side by side: the one shown while not chosen stands for it.
                const QWidget* chooser = form.control(chooserName);
                if (!chooser)
                    chooser = form.control(chooserName + QStringLiteral("(1)"));
                // Gives up on this setting only; the outer loop goes on with the next one.
                if (!chooser)
                    break;
                // A chooser without a caption of its own, as a picture may be, is described by its
                // place on the page instead.
                const QString own = forms::Form::caption(chooser);
                const QString where = own.isEmpty() ? placeDescription(form, chooser)
                                                    : fieldDescription(form, chooser);
                return say("masqué par le choix fait dans %1", "hidden by the choice made in %1").arg(where);
            }
        }
        return say("masqué sur la page", "hidden on the page");
    }
    // isEnabledTo looks at the control and the parents below the form; isEnabled also takes in the
    // form and what lies above it.
    if (!control->isEnabledTo(&form) || !control->isEnabled())
        return say("désactivé sur la page", "disabled on the page");
    // What remains is a control that is shown and enabled but that userCanReach still turned down.
    return say("hors de la fenêtre", "outside the window");
}

} // namespace

void takeUserTo(QWidget* control)
{
    // Null is an ordinary case: a missing users' folder or a failed write has no field to go to.
    if (!control)
        return;
    // Shown before it takes the focus, even while the window is not active.
    forms::TabControl::bringToFront(control);
    control->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the first key typed replaces the refused value.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

SavePlan planSave(const forms::Form& form, const PageSpec& spec)
{
    const store::SettingsStore& settings = store::settings();
    SavePlan plan;
    lsp::SaveFiles& files = plan.files;
    // The user's name and lspFile are joined with nothing between them: folder C:\Vars, user U1
    // and lspFile "_a.lsp" give C:\Vars\U1_a.lsp.
    files.lspPath = settings.text(store::Group::InstallInfo, store::key::VariablesDir) + QLatin1Char('\\')
                   + settings.text(store::Group::InstallInfo, store::key::CurrentUser) + QLatin1String(spec.save->lspFile);
    files.iniPath = store::varIniPath();
    // A pointer into the store and not a copy, so the plan has to be written while that object
    // still stands as it was.
    files.iniAsRead = &store::varIniAsRead();
    if (!store::userFolderKnown()) {
        // No control is named in mendAt, as no field of the page can put this right.
        plan.refusal = say("Le dossier des réglages des utilisateurs n'est pas indiqué dans « %1 » ([Chemins] Variables).",
                           "The folder of the users' settings is not given in “%1” ([Chemins] Variables).")
                           .arg(platform::messagePath(store::pelvorIniPath()));
        return plan;
    }
    Planner planner(form, spec, plan);
    // Table order is also the order of the LSP lines, and it decides which of several problems the
    // user hears of first.
    for (const Setting& setting : spec.settings)
        if (!planner.add(setting))
            return plan;
    return plan;
}

bool saveSettings(forms::Form& form, const PageSpec& spec)
{
    // Rows are filled when their controls get built, so the parts of the form not opened yet must
    // be built before planSave reads them.
    form.buildAll();
    // A page that could not take its values from var.ini shows defaults, not the user's
    // settings: saving them would overwrite those. var.ini is read again instead, and the page
    // shows what it holds once it can be read whole; nothing is saved either way.
    if (!store::sectionUnsettled(spec.group).isEmpty()) {
        QString unsettled;
        store::loadSection(spec.group, &unsettled);
        platform::tellInterruptedSaves(store::takeFoundOnLoad());
        // Asked again after the reload: only a section that is now settled may be put on the page.
        // Either way the save ends here, since the user has not yet seen the values that would be
        // written.
        if (store::sectionUnsettled(spec.group).isEmpty()) {
            fillFromStore(form, spec.group, spec.settings);
            platform::prompter().information(
                say("Réglages relus", "Settings read again"),
                say("La page montrait les valeurs par défaut, « %1 » n'ayant pas pu être lu à son ouverture. Elle "
                    "montre maintenant vos réglages enregistrés : vérifiez-les, puis appuyez de nouveau sur OK.\n"
                    "Rien n'a été enregistré.",
                    "The page showed the defaults, as “%1” could not be read when it opened. It now shows your saved "
                    "settings: check them, then press OK again.\nNothing was saved.")
                    .arg(platform::messagePath(store::varIniPath())));
        } else {
            platform::prompter().information(say("Enregistrement impossible", "Cannot save"),
                                             unsettled + say("\nLa page montre les valeurs par défaut, et non vos "
                                                             "réglages : rien n'a été enregistré.",
                                                             "\nThe page shows the defaults, not your settings: "
                                                             "nothing was saved."));
        }
        return false;
    }
    const SavePlan plan = planSave(form, spec);
    QString error = plan.refusal;
    // Starting from NothingWritten lets a refusal, for which the writer is not called, end with
    // the same "Nothing was saved" as a write that failed early.
    lsp::SaveState state = lsp::SaveState::NothingWritten;
    // The window shows that it waits while another save holds the lock.
    bool waitCursor = false;
    // The window is repainted at every turn of the wait; what the user does meanwhile waits.
    const auto showWait = [&](bool waiting) {
        // Override cursors stack in Qt, and each one set needs one restore. The flag makes
        // repeated notices of the same state push a single cursor.
        if (waiting != waitCursor) {
            waitCursor = waiting;
            if (waiting)
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QGuiApplication::restoreOverrideCursor();
        } else if (!waiting) {
            // No wait was ever shown, so a save that gets the lock at once runs no event
            // processing.
            return;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    platform::setLockWaitNotice(showWait);
    // A refusal stops the evaluation before the writer is called, and its text stays in error for
    // the message below.
    const bool saved = error.isEmpty() && lsp::writeSaveFiles(plan.files, &error, &state);
    // The notice refers to local variables, so it must be taken back before this function returns.
    platform::setLockWaitNotice(nullptr);
    // Restores the cursor if the wait ended without a last notice, and does so before any message
    // appears.
    showWait(false);
    if (saved) {
        if (!plan.reset.isEmpty())
            platform::prompter().information(
                say("Réglages remis à leur valeur par défaut", "Settings reset to their defaults"),
                say("Ces réglages étaient hors de portée sur la page et contenaient une valeur "
                    "impossible ; ils ont été enregistrés avec leur valeur par défaut :\n",
                    "These settings were out of reach on the page and held an impossible value; "
                    "they were saved with their defaults:\n")
                    + plan.reset.join(QLatin1Char('\n')));
        return true;
    }
    // The writer's message says itself what a half-finished save left on disk.
    if (state == lsp::SaveState::NothingWritten)
        error += say("\nRien n'a été enregistré.", "\nNothing was saved.");
    else if (state == lsp::SaveState::FileDamaged)
        error += say("\nCe fichier peut être endommagé : ne quittez pas la page sans l'avoir enregistré de nouveau.",
                     "\nThat file may be damaged: do not leave the page before saving it again.");
    platform::prompter().information(say("Enregistrement impossible", "Cannot save"), error);
    // After a refusal this leads to the field; after a failed write mendAt is null and the focus
    // stays where it is.
    takeUserTo(plan.mendAt);
    return false;
}

} // namespace page
