#include "pages/template/savestep.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>

#include "forms/controls.h"
#include "forms/form.h"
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
        if (!platform::encodeCp1252(QString(c)))
            return say("contient le caractère « %1 » (U+%2), que les fichiers de réglages ne peuvent pas contenir",
                       "holds the character “%1” (U+%2), which the settings files cannot hold")
                .arg(c)
                .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    if (value.size() > kLongestValue)
        return say("compte %1 caractères, alors que var.ini n'en rend que %2",
                   "has %1 characters, while var.ini gives back only %2")
            .arg(value.size())
            .arg(kLongestValue);
    return {};
}

// How messages name a field that has neither a caption nor a label: as the row says, or
// else by the comment its LSP line carries, which describes the setting.
QString seenAs(const Setting& setting)
{
    if (setting.seenAsFrench)
        return say(setting.seenAsFrench, setting.seenAsEnglish);
    QString comment = QString::fromUtf8(setting.closer);
    while (!comment.isEmpty() && (comment.front() == u')' || comment.front() == u';' || comment.front().isSpace()))
        comment.remove(0, 1);
    return comment.trimmed();
}

// Messages name a setting by its var.ini key, which is what the user finds in the file.
QString outOfReach(const forms::Form& form, const PageSpec& spec, const QWidget* control);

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
            return setting.written ? addValue(setting, *setting.written, control, textOf(control)) : true;
        case Shown::CheckBox:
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
            if (entries.isEmpty())
                entries << QStringLiteral("Aucun");
            const QString joined = entries.join(QLatin1Char(';'));
            if (const QString problem = valueProblem(joined); !problem.isEmpty())
                return refuse(setting, control, problem);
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
        const bool quoted = setting.shown == Shown::Choice && setting.codeWritten == CodeWritten::Quoted;
        const QString value = quoted ? lsp::stringLiteral(code) : code;
        line(lsp::settingLine(setting.name(), value, QString::fromUtf8(member.closer)));
        write(setting, code);
    }

    bool addValue(const Setting& setting, Written form, const QWidget* control, QString text)
    {
        QString problem = problemOf(form, text);
        if (!problem.isEmpty() && !userCanReach(m_form, control)) {
            // The user could not mend it here: the setting goes back to its default.
            text = defaultOf(m_spec.group, setting).text();
            m_plan.reset << say("%1 : %2", "%1: %2")
                                .arg(settingWithKey(m_form, setting), outOfReach(m_form, m_spec, control));
            problem = problemOf(form, text);
        }
        if (!problem.isEmpty())
            return refuse(setting, control, problem);
        QString value;
        switch (form) {
        case Written::Bare:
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
        write(setting, text);
        return true;
    }

    QString problemOf(Written form, const QString& text) const
    {
        if (QString problem = valueProblem(text); !problem.isEmpty())
            return problem;
        if (form == Written::Bare && !lsp::numberLiteral(text)) {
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
        m_plan.refusal = say("Le réglage %1 %2.", "The setting %1 %2.").arg(settingWithKey(m_form, setting), problem);
        m_plan.mendAt = const_cast<QWidget*>(control);
        return false;
    }

    void line(const QString& text) { m_plan.files.lspLines.append(text); }
    void write(const Setting& setting, const QString& value)
    {
        if (setting.iniWhen && !setting.iniWhen(m_form))
            return;
        m_plan.files.iniWrites.append({QLatin1String(m_spec.save->section), QLatin1String(setting.key), value});
    }

    const forms::Form& m_form;
    const PageSpec& m_spec;
    SavePlan& m_plan;
};

// A field the user types into: what a row label or a column header names.
bool isEntry(const QObject* object)
{
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QComboBox*>(object);
}

bool onLineLeftOf(const QRect& r, const QRect& at)
{
    return r.center().y() >= at.top() - 2 && r.center().y() <= at.bottom() + 2 && r.right() <= at.left() + 2;
}

bool aboveOf(const QRect& r, const QRect& at)
{
    return r.bottom() <= at.top() + 2 && r.left() < at.right() && r.right() > at.left();
}

QList<const QLabel*> shownLabels(const QWidget* container)
{
    QList<const QLabel*> labels;
    for (const QObject* child : container->children())
        if (auto* label = qobject_cast<const QLabel*>(child); label && !label->text().isEmpty() && !label->isHidden())
            labels << label;
    return labels;
}

// The nearest label on the line of at and to its left, in the container.
const QLabel* rowLabel(const QWidget* container, const QRect& at)
{
    const QLabel* best = nullptr;
    for (const QLabel* label : shownLabels(container))
        if (onLineLeftOf(label->geometry(), at) && (!best || label->geometry().right() > best->geometry().right()))
            best = label;
    return best;
}

// Whether another field of the container lies between a label above and the control: the
// label is that field's, not the control's.
bool entryBetween(const QWidget* container, const QWidget* control, const QRect& label, const QRect& at)
{
    for (const QObject* child : container->children()) {
        auto* entry = qobject_cast<const QWidget*>(child);
        if (!entry || entry == control || !isEntry(entry) || entry->isHidden())
            continue;
        const QRect r = entry->geometry();
        if (r.bottom() <= at.top() + 2 && r.bottom() > label.top() && r.left() < at.right() && r.right() > at.left())
            return true;
    }
    return false;
}

struct Label {
    const QLabel* label = nullptr;
    // Another field of the line reads the same row label ("Localité" before a postal code
    // and a town): the label alone would name both.
    bool shared = false;
    // The label above the control's column, when the row label is shared.
    const QLabel* column = nullptr;
};

// The label the user reads beside a control: on its line and to its left, or else right
// above it with no other field between, in the same container; failing that, on its line in
// an enclosing container (a grid of frames whose rows are labelled once, at the left).
Label labelOf(const forms::Form& form, const QWidget* control)
{
    bool sameContainer = true;
    for (const QWidget* container = control->parentWidget(); container; container = container->parentWidget()) {
        const QRect at(control->mapTo(container, QPoint(0, 0)), control->size());
        Label found;
        found.label = rowLabel(container, at);
        if (!found.label && sameContainer) {
            int bestDistance = 0;
            for (const QLabel* label : shownLabels(container)) {
                const QRect r = label->geometry();
                if (!aboveOf(r, at) || entryBetween(container, control, r, at))
                    continue;
                if (!found.label || at.top() - r.bottom() < bestDistance) {
                    found.label = label;
                    bestDistance = at.top() - r.bottom();
                }
            }
        } else if (found.label && sameContainer) {
            for (const QObject* child : container->children()) {
                auto* other = qobject_cast<const QWidget*>(child);
                if (other && other != control && isEntry(other) && !other->isHidden()
                    && rowLabel(container, other->geometry()) == found.label)
                    found.shared = true;
            }
            if (found.shared) {
                for (const QLabel* label : shownLabels(container)) {
                    if (aboveOf(label->geometry(), at)
                        && (!found.column || label->geometry().bottom() > found.column->geometry().bottom()))
                        found.column = label;
                }
            }
        }
        if (found.label || container == &form || qobject_cast<const forms::TabControl*>(container->parentWidget()))
            return found;
        sameContainer = false;
    }
    return {};
}

// The tab and frame that hold a control, as fieldDescription names them.
QStringList placeOf(const forms::Form& form, const QWidget* control);

// Why the user cannot change a control: the choice that hides it, its being disabled, or
// its place outside the window.
QString outOfReach(const forms::Form& form, const PageSpec& spec, const QWidget* control)
{
    if (!control)
        return say("aucun champ de la page ne le montre", "no field of the page shows it");
    if (!control->isVisibleTo(&form)) {
        // A choice whose members show the control, or a frame around it, while chosen.
        for (const Setting& setting : spec.settings) {
            for (const Member& member : setting.members) {
                const bool shows = std::any_of(member.shows.begin(), member.shows.end(), [&](const QString& name) {
                    for (const QWidget* w = control; w && w != &form; w = w->parentWidget())
                        if (w->objectName() == name)
                            return true;
                    return false;
                });
                if (!shows)
                    continue;
                const QString chooserName = QLatin1String(setting.shown == Shown::CheckBox ? setting.control : member.control);
                // A picture pair is two pictures side by side: the one shown while not chosen stands for it.
                const QWidget* chooser = form.control(chooserName);
                if (!chooser)
                    chooser = form.control(chooserName + QStringLiteral("(1)"));
                if (!chooser)
                    break;
                const QString own = forms::Form::caption(chooser);
                const QString where = own.isEmpty() ? placeOf(form, chooser).join(QStringLiteral(" › "))
                                                    : fieldDescription(form, chooser);
                return say("masqué par le choix fait dans %1", "hidden by the choice made in %1").arg(where);
            }
        }
        return say("masqué sur la page", "hidden on the page");
    }
    if (!control->isEnabledTo(&form) || !control->isEnabled())
        return say("désactivé sur la page", "disabled on the page");
    return say("hors de la fenêtre", "outside the window");
}

// A caption a control shows, as the program's language has it. The design's captions are
// French; a control that no legend captions keeps its own in every language, and then its
// translation is what another control of the window that had the same caption shows now.
// Without one, the caption is left out: a message never mixes two languages.
QString inProgramLanguage(const forms::Form& form, const QWidget* control, const QString& shown)
{
    if (platform::speaksFrench() || shown != forms::Form::designCaption(control))
        return shown;
    for (const QWidget* other : form.findChildren<QWidget*>()) {
        const QString now = forms::Form::caption(other);
        if (other != control && forms::Form::designCaption(other) == shown && !now.isEmpty() && now != shown)
            return now;
    }
    return {};
}

// A caption as a message names it: without its access-key mark, quoted.
QString quotedCaption(const QString& caption)
{
    return quoted(caption.trimmed().remove(QLatin1Char('&')));
}

QStringList placeOf(const forms::Form& form, const QWidget* control)
{
    QStringList parts;
    forms::TabControl* tabs = nullptr;
    int index = -1;
    if (forms::TabControl::pageOf(control, &tabs, &index)) {
        QString caption = tabs->tabCaption(index);
        if (caption.isEmpty())
            caption = say("onglet %1", "tab %1").arg(index + 1);
        parts << caption;
    }
    for (const QWidget* w = control->parentWidget(); w && w != &form; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<const forms::FrameBox*>(w)) {
            if (const QString title = inProgramLanguage(form, frame, frame->title()); !title.isEmpty()) {
                parts.insert(tabs ? 1 : 0, title);
                break;
            }
        }
    }
    for (QString& part : parts)
        part = quotedCaption(part);
    return parts;
}

// seenAs tells a field from the others that share its row label; unlabelled names a field
// that has no label at all.
QString describe(const forms::Form& form, const QWidget* control, const QString& seenAs, const QString& unlabelled)
{
    QStringList parts = placeOf(form, control);
    QString own = inProgramLanguage(form, control, forms::Form::caption(control));
    if (own.isEmpty()) {
        const Label label = labelOf(form, control);
        if (label.label)
            own = inProgramLanguage(form, label.label, label.label->text());
        // A shared row label names the field with what tells it from the others of its line.
        if (label.shared && (!seenAs.isEmpty() || label.column)) {
            if (!own.isEmpty())
                parts << quotedCaption(own);
            own = !seenAs.isEmpty() ? seenAs : inProgramLanguage(form, label.column, label.column->text());
        }
    }
    if (own.isEmpty())
        own = unlabelled.isEmpty() ? control->objectName() : unlabelled;
    parts << quotedCaption(own);
    return parts.join(QStringLiteral(" › "));
}

} // namespace

QString fieldDescription(const forms::Form& form, const QWidget* control, const QString& seenAs)
{
    return describe(form, control, seenAs, seenAs);
}

QString settingDescription(const forms::Form& form, const Setting& setting)
{
    const QWidget* control = setting.control ? form.control(QLatin1String(setting.control)) : nullptr;
    if (!control)
        return setting.name();
    const QString given = setting.seenAsFrench ? say(setting.seenAsFrench, setting.seenAsEnglish) : QString();
    return describe(form, control, given, seenAs(setting));
}

QString settingWithKey(const forms::Form& form, const Setting& setting)
{
    return QStringLiteral("%1 (%2)").arg(settingDescription(form, setting),
                                         setting.key ? QLatin1String(setting.key) : setting.name());
}

void takeUserTo(QWidget* control)
{
    if (!control)
        return;
    // Shown before it takes the focus, even while the window is not active.
    forms::TabControl::bringToFront(control);
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

SavePlan planSave(const forms::Form& form, const PageSpec& spec)
{
    const store::SettingsStore& settings = store::settings();
    SavePlan plan;
    lsp::SaveFiles& files = plan.files;
    files.lspPath = settings.text(store::Group::InstallInfo, store::key::VariablesDir) + QLatin1Char('\\')
                   + settings.text(store::Group::InstallInfo, store::key::CurrentUser) + QLatin1String(spec.save->lspFile);
    files.iniPath = store::varIniPath();
    files.iniAsRead = &store::varIniAsRead();
    if (!store::userFolderKnown()) {
        plan.refusal = say("Le dossier des réglages des utilisateurs n'est pas indiqué dans « %1 » ([Chemins] Variables).",
                           "The folder of the users' settings is not given in “%1” ([Chemins] Variables).")
                           .arg(platform::messagePath(store::pelvorIniPath()));
        return plan;
    }
    Planner planner(form, spec, plan);
    for (const Setting& setting : spec.settings)
        if (!planner.add(setting))
            return plan;
    return plan;
}

bool saveSettings(forms::Form& form, const PageSpec& spec)
{
    form.buildAll();
    const SavePlan plan = planSave(form, spec);
    QString error = plan.refusal;
    lsp::SaveState state = lsp::SaveState::NothingWritten;
    // The window shows that it waits while another save holds the lock.
    bool waitCursor = false;
    // The window is repainted at every turn of the wait; what the user does meanwhile waits.
    const auto showWait = [&](bool waiting) {
        if (waiting != waitCursor) {
            waitCursor = waiting;
            if (waiting)
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QGuiApplication::restoreOverrideCursor();
        } else if (!waiting) {
            return;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    platform::setLockWaitNotice(showWait);
    const bool saved = error.isEmpty() && lsp::writeSaveFiles(plan.files, &error, &state);
    platform::setLockWaitNotice(nullptr);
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
    takeUserTo(plan.mendAt);
    return false;
}

} // namespace page
