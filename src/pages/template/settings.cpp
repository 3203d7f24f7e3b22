#include "pages/template/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "forms/controls.h"
#include "forms/form.h"
#include "pages/template/lists.h"
#include "pages/template/pickers.h"
#include "store/loaders.h"

namespace page {
namespace {

ValueForm formOf(Written form)
{
    switch (form) {
    case Written::Bare:
        return ValueForm::Bare;
    case Written::Quoted:
        return ValueForm::Quoted;
    case Written::Path:
        return ValueForm::Path;
    }
    return ValueForm::None;
}

} // namespace

Setting field(const char* control, const char* key, Written form, Check check, const char* closer)
{
    return Setting{.key = key, .control = control, .form = formOf(form), .show = Show::Text, .closer = closer,
                   .check = check};
}

Setting text(const char* control, const char* key, Written form, const char* closer)
{
    return Setting{.key = key, .control = control, .form = formOf(form), .show = Show::Text, .closer = closer};
}

Setting unsavedField(const char* control, Check check, store::Value fallback)
{
    return Setting{.control = control, .show = Show::Nothing, .check = check, .ownDefault = std::move(fallback)};
}

Setting label(const char* control, const char* key)
{
    return Setting{.key = key, .control = control, .show = Show::Text};
}

Setting choice(const char* key, CodeWritten form, Show show, std::vector<Member> members)
{
    return Setting{.key = key, .form = form == CodeWritten::Quoted ? ValueForm::QuotedMember : ValueForm::Member,
                   .show = show, .members = std::move(members)};
}

Setting checkBox(const char* key, const char* control, Show show, const char* checkedCloser,
                 const char* uncheckedCloser)
{
    return Setting{.key = key, .control = control, .form = ValueForm::Check, .show = show,
                   .members = {{control, "1", checkedCloser}, {control, "0", uncheckedCloser}}};
}

Setting list(const char* key, const char* control, const char* comment)
{
    return Setting{.key = key, .control = control, .form = ValueForm::List, .show = Show::List, .closer = comment};
}

Setting combo(const char* key, const char* control, QStringList items, const char* closer)
{
    return Setting{.key = key, .control = control, .form = ValueForm::Quoted, .show = Show::Combo,
                   .closer = closer, .items = std::move(items)};
}

store::Value defaultOf(store::Group group, const Setting& setting)
{
    if (!setting.ownDefault.isNothing() || !setting.key)
        return setting.ownDefault;
    const store::KeyDef* def = store::findKey(group, QLatin1String(setting.key));
    return def ? store::defaultValue(*def) : store::Value();
}

const store::Value& storedValue(store::Group group, const QString& key)
{
    const store::KeyDef* def = store::findKey(group, key);
    return store::settings().value(group, def ? def->key : key);
}

void selectOption(forms::Form& form, const char* option)
{
    auto* button = form.get<QRadioButton>(QLatin1String(option));
    const bool wasChecked = button->isChecked();
    button->setChecked(true);
    if (!wasChecked)
        emit button->clicked(true);
}

void setOptionSilently(forms::Form& form, const char* option, bool on)
{
    forms::OptionButton::setCheckedAlone(form.get<QRadioButton>(QLatin1String(option)), on);
}

bool isChosen(const forms::Form& form, const QString& control)
{
    if (const QWidget* widget = form.control(control)) {
        if (auto* option = qobject_cast<const QRadioButton*>(widget))
            return option->isChecked();
        if (auto* box = qobject_cast<const QCheckBox*>(widget))
            return box->checkState() != Qt::Unchecked;
        return false;
    }
    return isPairChosen(form, control);
}

const Member* chosenMember(const forms::Form& form, const Setting& setting)
{
    if (setting.form == ValueForm::Check) {
        const bool checked = isChosen(form, QLatin1String(setting.control));
        for (const Member& member : setting.members)
            if ((QLatin1String(member.code) == QLatin1String("1")) == checked)
                return &member;
        return nullptr;
    }
    for (const Member& member : setting.members)
        if (isChosen(form, QLatin1String(member.control)))
            return &member;
    return nullptr;
}

namespace {

bool matches(Show show, const store::Value& stored, const char* code)
{
    const QString codeText = QLatin1String(code);
    switch (show) {
    case Show::Number: {
        const std::optional<double> number = stored.number();
        return number && *number == codeText.toDouble();
    }
    case Show::Exact:
        return stored.text() == codeText;
    case Show::NoCase:
        return stored.text().compare(codeText, Qt::CaseInsensitive) == 0;
    case Show::Initials:
        return stored.text().size() >= 2 && codeText.startsWith(stored.text().left(2), Qt::CaseInsensitive);
    default:
        return false;
    }
}

bool isOption(const forms::Form& form, const char* control)
{
    return qobject_cast<QRadioButton*>(form.control(QLatin1String(control))) != nullptr;
}

void choose(forms::Form& form, const Setting& setting, const Member& member)
{
    if (isOption(form, member.control))
        selectOption(form, member.control);
    else
        showMember(form, setting, member);
}

void fillChoice(forms::Form& form, const Setting& setting, const store::Value& stored)
{
    for (const Member& member : setting.members) {
        if (matches(setting.show, stored, member.code)) {
            choose(form, setting, member);
            return;
        }
    }
    if (setting.otherwise) {
        for (const Member& member : setting.members)
            if (qstrcmp(member.control, setting.otherwise) == 0)
                choose(form, setting, member);
    } else if (setting.clearsOnMiss) {
        for (const Member& member : setting.members)
            if (isOption(form, member.control))
                setOptionSilently(form, member.control, false);
    }
}

void fillCheckBox(QCheckBox* box, Show show, const store::Value& stored)
{
    const std::optional<double> number = stored.number();
    if (show == Show::NonZero) {
        box->setChecked(!number || *number != 0);
        return;
    }
    // A value that is no check-box state leaves the design state.
    if (!number || !std::isfinite(*number))
        return;
    const double whole = std::nearbyint(*number);
    if (whole == 0)
        box->setCheckState(Qt::Unchecked);
    else if (whole == 1)
        box->setCheckState(Qt::Checked);
    else if (whole == 2 && box->isTristate())
        box->setCheckState(Qt::PartiallyChecked);
}

void fillCombo(QComboBox* combo, const Setting& setting, const store::Value& stored)
{
    combo->addItems(setting.items);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    for (int i = 0; i < setting.items.size(); ++i) {
        if (setting.items[i].compare(stored.text(), Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

bool isTextRow(const Setting& setting)
{
    return setting.show == Show::Text;
}

void fillRow(forms::Form& form, store::Group group, const Setting& setting)
{
    if (!setting.key || setting.show == Show::Nothing)
        return;
    const store::Value& stored = storedValue(group, QLatin1String(setting.key));
    QWidget* control = setting.control ? form.control(QLatin1String(setting.control)) : nullptr;
    switch (setting.show) {
    case Show::Nothing:
        break;
    case Show::Text:
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            const bool useDefault = setting.emptyShowsDefault && stored.text().isEmpty();
            edit->setText(useDefault ? defaultOf(group, setting).text() : stored.text());
            edit->setCursorPosition(0);
        } else if (auto* shown = qobject_cast<QLabel*>(control)) {
            shown->setText(stored.text());
        }
        break;
    case Show::Number:
    case Show::Exact:
    case Show::NoCase:
    case Show::Initials:
        fillChoice(form, setting, stored);
        break;
    case Show::NonZero:
    case Show::State:
        fillCheckBox(qobject_cast<QCheckBox*>(control), setting.show, stored);
        break;
    case Show::List:
        FillCommentList(stored.text(), qobject_cast<QComboBox*>(control));
        break;
    case Show::Combo:
        fillCombo(qobject_cast<QComboBox*>(control), setting, stored);
        break;
    }
}

} // namespace

void fillFromStore(forms::Form& form, store::Group group, const Settings& settings)
{
    for (const Setting& setting : settings)
        if (isTextRow(setting))
            fillRow(form, group, setting);
    for (const Setting& setting : settings)
        if (!isTextRow(setting))
            fillRow(form, group, setting);
}

} // namespace page
