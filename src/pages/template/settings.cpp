/*
 * Builds the rows of a page's settings table and carries stored values into the controls. The
 * builders set just the parts that their kind of row needs; fillFromStore reads the value of each
 * row that has a key and has fillRow put it on the control once that is built. In the other
 * direction isChosen and chosenMember read options, check boxes and picture pairs, and the save
 * relies on them. A choice whose stored value fits no code stays as it was unless the row names an
 * otherwise.
 */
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

Setting field(const char* control, const char* key, Written form, Check check, const char* closer)
{
    return Setting{.key = key, .control = control, .written = form, .closer = closer, .check = check};
}

Setting text(const char* control, const char* key, Written form, const char* closer)
{
    return Setting{.key = key, .control = control, .written = form, .closer = closer};
}

// With neither key nor written form, the row is passed over by fillFromStore and by the save; its
// default comes from the fallback given here.
Setting unsavedField(const char* control, Check check, store::Value fallback)
{
    return Setting{.control = control, .check = check, .ownDefault = std::move(fallback)};
}

// Has a key but no written form: the stored value is shown and never saved from this row.
Setting label(const char* control, const char* key)
{
    return Setting{.key = key, .control = control};
}

Setting choice(const char* key, CodeWritten form, Match match, std::vector<Member> members)
{
    return Setting{.key = key, .shown = Shown::Choice, .codeWritten = form, .match = match,
                   .members = std::move(members)};
}

Setting checkBox(const char* key, const char* control, BoxShows shows, const char* checkedCloser,
                 const char* uncheckedCloser, ShownWhile showing)
{
    // The codes "1" and "0" are fixed because chosenMember tells the two members apart by them.
    // Both name the same control and differ in closer and shown elements.
    return Setting{.key = key, .control = control, .shown = Shown::CheckBox, .boxShows = shows,
                   .members = {{control, "1", checkedCloser, std::move(showing.checked)},
                               {control, "0", uncheckedCloser, std::move(showing.unchecked)}}};
}

Setting list(const char* key, const char* control, const char* comment)
{
    // The comment travels in closer, which the save writes as a line ahead of the list.
    return Setting{.key = key, .control = control, .shown = Shown::List, .closer = comment};
}

Setting combo(const char* key, const char* control, QStringList items, const char* closer)
{
    return Setting{.key = key, .control = control, .shown = Shown::Combo, .written = Written::Quoted,
                   .closer = closer, .items = std::move(items)};
}

store::Value defaultOf(store::Group group, const Setting& setting)
{
    // The row's own default wins over the store's. A row without a key returns here even when it
    // has none, so the lookup below never sees a null key; an unknown key gives an empty value.
    if (!setting.ownDefault.isNothing() || !setting.key)
        return setting.ownDefault;
    const store::KeyDef* def = store::findKey(group, QLatin1String(setting.key));
    return def ? store::defaultValue(*def) : store::Value();
}

const store::Value& storedValue(store::Group group, const QString& key)
{
    const store::KeyDef* def = store::findKey(group, key);
    // A known key is looked up in the spelling of its definition, an unknown one as given. The
    // reference points into the store, so copy the value if it is to be kept.
    return store::settings().value(group, def ? def->key : key);
}

void selectOption(forms::Form& form, const char* option)
{
    auto* button = form.get<QRadioButton>(QLatin1String(option));
    const bool wasChecked = button->isChecked();
    button->setChecked(true);
    // setChecked alone does not emit clicked in Qt, so it is sent by hand and the page's click
    // handlers run as they would for the user. An option already on sends nothing.
    if (!wasChecked)
        emit button->clicked(true);
}

void setOptionSilently(forms::Form& form, const char* option, bool on)
{
    // Qt ignores a plain setChecked(false) on the checked button of an exclusive group, so
    // clearing an option needs this helper.
    forms::OptionButton::setCheckedAlone(form.get<QRadioButton>(QLatin1String(option)), on);
}

bool isChosen(const forms::Form& form, const QString& control)
{
    // A control under the plain name decides alone, and one that is neither option nor check box
    // is never chosen. Only when there is none is the name tried as a picture pair. A half-checked
    // box counts as chosen.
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
    if (setting.shown == Shown::CheckBox) {
        const bool checked = isChosen(form, QLatin1String(setting.control));
        // Looks for the member whose being code "1" agrees with the box being checked: a cleared
        // box gets the member coded "0".
        for (const Member& member : setting.members)
            if ((QLatin1String(member.code) == QLatin1String("1")) == checked)
                return &member;
        return nullptr;
    }
    // The first chosen member wins, which matters for a picker as built, where every pair counts
    // as chosen.
    for (const Member& member : setting.members)
        if (isChosen(form, QLatin1String(member.control)))
            return &member;
    return nullptr;
}

namespace {

bool matches(Match match, const store::Value& stored, const char* code)
{
    const QString codeText = QLatin1String(code);
    switch (match) {
    case Match::Number: {
        // Compares values and not spellings, so a stored 2.0 fits the code "2". A text that is no
        // number fits no code.
        const std::optional<double> number = stored.number();
        return number && *number == codeText.toDouble();
    }
    case Match::Exact:
        return stored.text() == codeText;
    case Match::NoCase:
        return stored.text().compare(codeText, Qt::CaseInsensitive) == 0;
    case Match::Initials:
        // Only the first two characters count, in either case: "OUx" fits a code "Oui". A stored
        // text of one character fits nothing.
        return stored.text().size() >= 2 && codeText.startsWith(stored.text().left(2), Qt::CaseInsensitive);
    }
    return false;
}

bool isOption(const forms::Form& form, const char* control)
{
    return qobject_cast<QRadioButton*>(form.control(QLatin1String(control))) != nullptr;
}

void choose(forms::Form& form, const Setting& setting, const Member& member)
{
    // An option must go through its click so that its handlers run; a picture pair has its state
    // set directly.
    if (isOption(form, member.control))
        selectOption(form, member.control);
    else
        showMember(form, setting, member);
}

void fillChoice(forms::Form& form, const Setting& setting, const store::Value& stored)
{
    for (const Member& member : setting.members) {
        // The first fitting member ends the search, so with Match::Initials the order of members
        // that begin alike matters.
        if (matches(setting.match, stored, member.code)) {
            choose(form, setting, member);
            return;
        }
    }
    if (!setting.otherwise)
        return;
    // otherwise holds either the kNoneChosen mark or the control name of the member to fall back
    // on. With the mark, options are cleared without a click and picture pairs are left as they
    // are.
    const bool noneChosen = qstrcmp(setting.otherwise, kNoneChosen) == 0;
    for (const Member& member : setting.members) {
        if (noneChosen) {
            if (isOption(form, member.control))
                setOptionSilently(form, member.control, false);
        } else if (qstrcmp(member.control, setting.otherwise) == 0) {
            choose(form, setting, member);
        }
    }
}

void fillCheckBox(QCheckBox* box, BoxShows shows, const store::Value& stored)
{
    const std::optional<double> number = stored.number();
    if (shows == BoxShows::NonZero) {
        // A value that is no number checks the box too; only a numeric zero clears it.
        box->setChecked(!number || *number != 0);
        return;
    }
    // A value that is no check-box state leaves the design state.
    if (!number || !std::isfinite(*number))
        return;
    // By default halves round to the even neighbour: 0.5 becomes 0 and clears the box, 1.5 becomes
    // 2 and has an effect only on a tristate box.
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
    // addItems may select the first item of an empty box; clearing index and text makes a stored
    // value that fits no item show as blank instead of as that item.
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
    return setting.shown == Shown::Text;
}

void fillRow(forms::Form& form, store::Group group, const Setting& setting, const store::Value& stored)
{
    QWidget* control = setting.control ? form.control(QLatin1String(setting.control)) : nullptr;
    switch (setting.shown) {
    case Shown::Text:
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            const bool useDefault = setting.whenEmpty == WhenStoredEmpty::ShowDefault && stored.text().isEmpty();
            edit->setText(useDefault ? defaultOf(group, setting).text() : stored.text());
            // Keeps the beginning of a long text in view, since setText leaves the cursor at the
            // end.
            edit->setCursorPosition(0);
        } else if (auto* shown = qobject_cast<QLabel*>(control)) {
            shown->setText(stored.text());
        }
        break;
    case Shown::Choice:
        fillChoice(form, setting, stored);
        break;
    case Shown::CheckBox:
        fillCheckBox(qobject_cast<QCheckBox*>(control), setting.boxShows, stored);
        break;
    case Shown::List:
        FillCommentList(stored.text(), qobject_cast<QComboBox*>(control));
        break;
    case Shown::Combo:
        fillCombo(qobject_cast<QComboBox*>(control), setting, stored);
        break;
    }
}

} // namespace

void fillFromStore(forms::Form& form, store::Group group, const Settings& settings)
{
    // Each row shows the value read now, once its controls are built.
    const auto fill = [&](const Setting& setting) {
        if (!setting.key)
            return;
        // A choice has no control of its own, so its first member stands for the row; its member
        // list must therefore not be empty.
        const QString anchor = setting.control ? QLatin1String(setting.control)
                                               : memberControl(form, setting.members.front().control);
        // The value is copied into the callback, but the setting is held by reference, so the
        // table must live until the last control is built.
        form.whenBuilt(anchor, [&form, group, &setting, stored = storedValue(group, QLatin1String(setting.key))] {
            fillRow(form, group, setting, stored);
        });
    };
    // Text rows are handed over before the others, because filling a choice can emit clicked and
    // show or hide elements of the page.
    for (const Setting& setting : settings)
        if (isTextRow(setting))
            fill(setting);
    for (const Setting& setting : settings)
        if (!isTextRow(setting))
            fill(setting);
}

} // namespace page
