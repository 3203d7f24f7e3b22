#include "pages/template/fieldnames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "forms/controls.h"
#include "legends/legends.h"
#include "pages/template/settingspage.h"
#include "platform/messages.h"

namespace page {
namespace {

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


// The words in which messages name the controls of a window in one of the program's two
// languages. The design's captions and the program's own texts on the controls are French:
// in French a control is named by what it shows; in any other language by the text of the
// legend that captions it, shown or not yet (its tab may never have been in front), or by a
// caption marked the same in every language. A caption with neither names nothing there: a
// message never mixes two languages.
class Namer {
public:
    Namer(const forms::Form& form, const CaptionLegends& legends, bool french, std::function<QString(int)> legendText)
        : m_form(form), m_legends(legends), m_french(french), m_legendText(std::move(legendText))
    {
    }

    QString caption(const QWidget* control, const QString& shown) const
    {
        if (shown.isEmpty() || m_french)
            return shown;
        const int legend = m_legends.value(control->objectName());
        if (legend == kSameInEveryLanguage)
            return shown;
        return legend > 0 ? m_legendText(legend) : QString();
    }

    // The tab and the frame that hold the control, as they read in the language.
    QStringList placeOf(const QWidget* control) const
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
        for (const QWidget* w = control->parentWidget(); w && w != &m_form; w = w->parentWidget()) {
            if (auto* frame = qobject_cast<const forms::FrameBox*>(w)) {
                if (const QString title = caption(frame, frame->title()); !title.isEmpty()) {
                    parts.insert(tabs ? 1 : 0, title);
                    break;
                }
            }
        }
        return parts;
    }

    // What names the control in the language: its caption, else the label beside it (with the
    // column's label, or seenAs, where several fields share the row's label), else seenAs, a
    // name the row gives; empty when none of them has a text in the language. The parts of
    // the name before the last are added to parts.
    QString nameOf(const QWidget* control, const QString& seenAs, QStringList& parts) const
    {
        QString own = caption(control, forms::Form::caption(control));
        if (own.isEmpty()) {
            const Label label = labelOf(m_form, control);
            if (label.label)
                own = caption(label.label, label.label->text());
            // A shared row label names the field with what tells it from the others of its line.
            if (label.shared && (!seenAs.isEmpty() || label.column)) {
                if (!own.isEmpty())
                    parts << own;
                own = !seenAs.isEmpty() ? seenAs : caption(label.column, label.column->text());
            }
        }
        return own.isEmpty() ? seenAs : own;
    }

private:
    QString say(const char* french, const char* english) const
    {
        return QString::fromUtf8(m_french ? french : english);
    }

    const forms::Form& m_form;
    const CaptionLegends& m_legends;
    bool m_french;
    std::function<QString(int)> m_legendText;
};

const CaptionLegends& legendsOf(const forms::Form& form)
{
    static const CaptionLegends none;
    const auto* page = qobject_cast<const SettingsPage*>(&form);
    return page ? page->captionLegends() : none;
}

// The namer of the program's messages, in the language they are written in now.
Namer programNamer(const forms::Form& form)
{
    return Namer(form, legendsOf(form), platform::speaksFrench(), [](int legend) {
        // A catalogue that failed to load has no line to give, and must not be asked for one.
        return legend <= legends::legendCount() ? legends::GetLegends(legend) : QString();
    });
}

// A caption as a message names it: without its access-key mark, quoted.
QString quotedCaption(const QString& caption)
{
    return platform::quoted(caption.trimmed().remove(QLatin1Char('&')));
}

QString quotedParts(const QStringList& parts)
{
    QStringList quoted;
    for (const QString& part : parts)
        quoted << quotedCaption(part);
    return quoted.join(QStringLiteral(" › "));
}

// The name a row gives its field in the program's language.
QString rowName(const Setting& setting)
{
    return setting.seenAsFrench ? platform::say(setting.seenAsFrench, setting.seenAsEnglish) : QString();
}

} // namespace

CaptionLegends captionLegends(const PageSpec& spec, const forms::Design& design)
{
    CaptionLegends legends;
    for (const std::vector<Caption>& tab : spec.tabCaptions)
        for (const Caption& caption : tab)
            legends.insert(forms::objectNameOf(QLatin1String(caption.control)), caption.legend);
    // A design caption that no legend replaces reads as another control with that caption does.
    QHash<QString, int> translated;
    for (const forms::Control& control : design)
        if (const int legend = legends.value(forms::objectNameOf(control.name)); legend > 0 && !control.caption.isEmpty())
            translated.insert(control.caption, legend);
    for (const forms::Control& control : design) {
        const QString name = forms::objectNameOf(control.name);
        if (control.sameInEveryLanguageValue)
            legends.insert(name, kSameInEveryLanguage);
        else if (!legends.contains(name) && translated.contains(control.caption))
            legends.insert(name, translated.value(control.caption));
    }
    return legends;
}

QString fieldDescription(const forms::Form& form, const QWidget* control, const QString& seenAs)
{
    const Namer namer = programNamer(form);
    QStringList parts = namer.placeOf(control);
    const QString name = namer.nameOf(control, seenAs, parts);
    parts << (name.isEmpty() ? control->objectName() : name);
    return quotedParts(parts);
}

QString settingDescription(const forms::Form& form, const Setting& setting)
{
    const QWidget* control = setting.control ? form.control(QLatin1String(setting.control)) : nullptr;
    if (!control)
        return setting.name();
    return fieldDescription(form, control, rowName(setting));
}

QString settingWithKey(const forms::Form& form, const Setting& setting)
{
    return QStringLiteral("%1 (%2)").arg(settingDescription(form, setting),
                                         setting.key ? QLatin1String(setting.key) : setting.name());
}

QString placeDescription(const forms::Form& form, const QWidget* control)
{
    return quotedParts(programNamer(form).placeOf(control));
}

QStringList namelessSettings(const PageSpec& spec, const forms::Design& design)
{
    forms::Form form(QString::fromUtf8(spec.title), spec.clientWidth, spec.clientHeight, design);
    form.buildAll();
    const CaptionLegends legends = captionLegends(spec, design);
    QStringList problems;
    for (const bool french : {true, false}) {
        // Every legend has a text in every catalogue; which one does not matter here.
        const Namer namer(form, legends, french, [](int legend) { return QString::number(legend); });
        for (const Setting& setting : spec.settings) {
            // The fields messages name: what the user types into, checked or saved. Choices
            // and check boxes are never refused.
            const bool named = (setting.shown == Shown::Text || setting.shown == Shown::Combo || setting.shown == Shown::List)
                               && (setting.isField() || setting.isSaved());
            const QWidget* control = named && form.has(QLatin1String(setting.control))
                                         ? form.control(QLatin1String(setting.control))
                                         : nullptr;
            if (!control)
                continue;
            QStringList parts;
            const char* seenAs = french ? setting.seenAsFrench : setting.seenAsEnglish;
            if (namer.nameOf(control, QString::fromUtf8(seenAs), parts).isEmpty())
                problems << QStringLiteral("field %1 has no name in %2")
                                .arg(QLatin1String(setting.control), QLatin1String(french ? "French" : "English"));
        }
    }
    return problems;
}

} // namespace page
