#include "pages/template/savestep.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "forms/controls.h"
#include "forms/form.h"
#include "pages/template/lists.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "pages/template/settingspage.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "store/installinfo.h"
#include "store/loaders.h"
#include "store/settingsstore.h"

namespace page {
namespace {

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

store::Value defaultOf(const PageSpec& spec, const Setting& setting)
{
    if (!setting.fallback.isNothing())
        return setting.fallback;
    const store::KeyDef* def = store::findKey(spec.group, QLatin1String(setting.key));
    return def ? store::defaultValue(*def) : store::Value();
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

class Planner {
public:
    Planner(const forms::Form& form, const PageSpec& spec, SavePlan& plan) : m_form(form), m_spec(spec), m_plan(plan) {}

    // Adds the row's lines and writes; false when the save is refused.
    bool add(const Setting& setting)
    {
        const QWidget* control = setting.control ? m_form.control(QLatin1String(setting.control)) : nullptr;
        switch (setting.form) {
        case ValueForm::None:
            return true;
        case ValueForm::Bare:
        case ValueForm::Quoted:
        case ValueForm::Path:
            return addValue(setting, control, textOf(control));
        case ValueForm::Check:
            if (const Member* member = chosenMember(m_form, setting))
                addMember(setting, *member);
            return true;
        case ValueForm::Member:
        case ValueForm::QuotedMember:
            // Each member is tested on its own: a picker left as built has every pair chosen,
            // and each writes its line.
            for (const Member& member : setting.members)
                if (isChosen(m_form, QLatin1String(member.control)))
                    addMember(setting, member);
            return true;
        case ValueForm::List: {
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
        const QString value = setting.form == ValueForm::QuotedMember ? lsp::stringLiteral(code) : code;
        line(lsp::settingLine(setting.name(), value, QString::fromUtf8(member.closer)));
        write(setting, code);
    }

    bool addValue(const Setting& setting, const QWidget* control, QString text)
    {
        QString problem = problemOf(setting, text);
        if (!problem.isEmpty() && !userCanReach(m_form, control)) {
            // The user could not mend it here: the setting goes back to its default.
            text = defaultOf(m_spec, setting).text();
            m_plan.reset << fieldDescription(m_form, control, seenAs(setting));
            problem = problemOf(setting, text);
        }
        if (!problem.isEmpty())
            return refuse(setting, control, problem);
        QString value;
        if (setting.form == ValueForm::Bare)
            value = *lsp::numberLiteral(text);
        else if (setting.form == ValueForm::Path)
            value = *lsp::pathLiteral(text);
        else
            value = lsp::stringLiteral(text);
        line(lsp::settingLine(setting.name(), value, QString::fromUtf8(setting.closer)));
        write(setting, text);
        return true;
    }

    QString problemOf(const Setting& setting, const QString& text) const
    {
        if (QString problem = valueProblem(text); !problem.isEmpty())
            return problem;
        if (setting.form == ValueForm::Bare && !lsp::numberLiteral(text)) {
            if (platform::testSingle(text) == platform::NumberStatus::Overflow)
                return say("« %1 » est un nombre trop grand", "“%1” is too large a number").arg(text);
            return say("« %1 » n'est pas un nombre", "“%1” is not a number").arg(text);
        }
        if (setting.form == ValueForm::Path && !lsp::pathLiteral(text))
            return say("est un chemin trop long", "is too long a path");
        return {};
    }

    bool refuse(const Setting& setting, const QWidget* control, const QString& problem)
    {
        const QString where = control ? fieldDescription(m_form, control, seenAs(setting)) : setting.name();
        m_plan.refusal = say("Le réglage %1 (%2) %3.", "The setting %1 (%2) %3.").arg(where, setting.name(), problem);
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

QWidget* tabPageOf(const QWidget* control, forms::TabControl** tabs, int* index)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (auto* control = qobject_cast<forms::TabControl*>(w->parentWidget())) {
            for (int i = 0; i < control->count(); ++i) {
                if (control->page(i) == w) {
                    *tabs = control;
                    *index = i;
                    return const_cast<QWidget*>(w);
                }
            }
        }
    }
    return nullptr;
}

// The label the user reads beside a control: on its line and to its left, or else right
// above it, in the same container; failing that, on its line in an enclosing container (a
// grid of frames whose rows are labelled once, at the left).
const QLabel* labelOf(const forms::Form& form, const QWidget* control)
{
    bool sameContainer = true;
    for (const QWidget* container = control->parentWidget(); container; container = container->parentWidget()) {
        const QRect at(control->mapTo(container, QPoint(0, 0)), control->size());
        const QLabel* best = nullptr;
        int bestDistance = 0;
        for (const QObject* child : container->children()) {
            auto* label = qobject_cast<const QLabel*>(child);
            if (!label || label->text().isEmpty() || label->isHidden())
                continue;
            const QRect r = label->geometry();
            int distance = -1;
            if (r.center().y() >= at.top() - 2 && r.center().y() <= at.bottom() + 2 && r.right() <= at.left() + 2)
                distance = at.left() - r.right();
            else if (sameContainer && r.bottom() <= at.top() + 2 && r.left() < at.right() && r.right() > at.left())
                distance = 1000 + at.top() - r.bottom();
            if (distance >= 0 && (!best || distance < bestDistance)) {
                best = label;
                bestDistance = distance;
            }
        }
        if (best || container == &form || qobject_cast<const forms::TabControl*>(container->parentWidget()))
            return best;
        sameContainer = false;
    }
    return nullptr;
}

} // namespace

bool userCanReach(const forms::Form& form, const QWidget* control)
{
    if (!control || !control->isEnabledTo(&form) || !control->isVisibleTo(&form) || !control->isEnabled())
        return false;
    forms::TabControl* tabs = nullptr;
    int index = -1;
    // The pages of the tabs not selected lie out of sight: measure within the control's tab.
    const QWidget* container = tabPageOf(control, &tabs, &index);
    if (!container)
        container = &form;
    if (!container->rect().intersects(QRect(control->mapTo(container, QPoint(0, 0)), control->size())))
        return false;
    return !tabs || form.rect().intersects(QRect(tabs->mapTo(&form, QPoint(0, 0)), tabs->size()));
}

QString fieldDescription(const forms::Form& form, const QWidget* control, const QString& seenAs)
{
    QStringList parts;
    forms::TabControl* tabs = nullptr;
    int index = -1;
    if (tabPageOf(control, &tabs, &index)) {
        QString caption = tabs->tabCaption(index);
        if (caption.isEmpty())
            caption = say("onglet %1", "tab %1").arg(index + 1);
        parts << caption;
    }
    for (const QWidget* w = control->parentWidget(); w && w != &form; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<const forms::FrameBox*>(w)) {
            if (!frame->title().isEmpty()) {
                parts.insert(tabs ? 1 : 0, frame->title());
                break;
            }
        }
    }
    QString own = forms::Form::caption(control);
    if (own.isEmpty())
        if (const QLabel* label = labelOf(form, control))
            own = label->text();
    if (own.isEmpty())
        own = seenAs.isEmpty() ? control->objectName() : seenAs;
    parts << own;
    for (QString& part : parts)
        part = QStringLiteral("« %1 »").arg(part.trimmed().remove(QLatin1Char('&')));
    return parts.join(QStringLiteral(" › "));
}

void takeUserTo(QWidget* control)
{
    if (!control)
        return;
    forms::TabControl* tabs = nullptr;
    int index = -1;
    if (tabPageOf(control, &tabs, &index) && tabs->tab() != index)
        tabs->setTab(index);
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
    if (!store::userFolderKnown()) {
        plan.refusal = say("Le dossier des réglages des utilisateurs n'est pas indiqué dans « %1 » ([Chemins] Variables).",
                           "The folder of the users' settings is not given in “%1” ([Chemins] Variables).")
                           .arg(store::pelvorIniPath());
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
    const SavePlan plan = planSave(form, spec);
    QString error = plan.refusal;
    lsp::SaveState state = lsp::SaveState::NothingWritten;
    if (error.isEmpty() && lsp::writeSaveFiles(plan.files, &error, &state)) {
        if (!plan.reset.isEmpty())
            platform::prompter().information(
                say("Réglages remis à leur valeur par défaut", "Settings reset to their defaults"),
                say("Ces réglages ne peuvent pas être modifiés sur la page et contenaient une valeur "
                    "impossible ; ils ont été enregistrés avec leur valeur par défaut :\n",
                    "These settings cannot be changed on the page and held an impossible value; "
                    "they were saved with their defaults:\n")
                    + plan.reset.join(QLatin1Char('\n')));
        return true;
    }
    // The writer's message says itself what a half-finished save left on disk.
    if (state == lsp::SaveState::NothingWritten)
        error += say("\nRien n'a été enregistré.", "\nNothing was saved.");
    platform::prompter().information(say("Enregistrement impossible", "Cannot save"), error);
    takeUserTo(plan.mendAt);
    return false;
}

} // namespace page
