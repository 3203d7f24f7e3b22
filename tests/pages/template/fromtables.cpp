#include "fromtables.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QHash>
#include <algorithm>
#include <functional>

#include "app/pagetable.h"
#include "forms/controls.h"
#include "pages/template/settings.h"

namespace fromtables {

int lspLines(const page::SettingsPage& form)
{
    int lines = 0;
    for (const page::Setting& setting : form.spec().settings) {
        switch (setting.shown) {
        case page::Shown::Text:
        case page::Shown::Combo:
            lines += setting.written ? 1 : 0;
            break;
        case page::Shown::CheckBox:
            lines += 1;
            break;
        case page::Shown::List:
            lines += 2;
            break;
        case page::Shown::Choice:
            lines += int(std::count_if(setting.members.begin(), setting.members.end(), [&](const page::Member& member) {
                return page::isChosen(form, QLatin1String(member.control));
            }));
            break;
        }
    }
    return lines;
}

namespace {

forms::Design designOf(const page::SettingsPage& form)
{
    for (const app::PageEntry& entry : app::pages())
        if (entry.window == form.spec().window)
            return entry.design();
    return {};
}

// The pages of the window's tab controls: hidden while their tab is not in front.
QList<const QWidget*> tabPages(const page::SettingsPage& form)
{
    QList<const QWidget*> pages;
    for (const forms::TabControl* tabs : form.findChildren<forms::TabControl*>())
        for (int tab = 0; tab < tabs->count(); ++tab)
            pages << tabs->page(tab);
    return pages;
}

// Hidden by the page itself, not only because its tab is not in front.
bool hidden(const page::SettingsPage& form, const QList<const QWidget*>& tabPages, const QWidget* control)
{
    for (const QWidget* w = control; w && w != &form; w = w->parentWidget())
        if (w->isHidden() && !tabPages.contains(w))
            return true;
    return false;
}

} // namespace

QStringList tabRound(const page::SettingsPage& form)
{
    forms::Design design = designOf(form);
    std::stable_sort(design.begin(), design.end(), [](const forms::Control& a, const forms::Control& b) {
        return a.tabIndexValue < b.tabIndexValue;
    });
    QList<QWidget*> ordered;
    for (const forms::Control& row : design) {
        if (row.tabIndexValue >= 0)
            ordered << form.control(row.name); // builds its tab page if need be
    }
    // As on a property sheet: what lies on the tab in front comes right after its tab row, and
    // nothing of the tabs behind.
    QList<QWidget*> stops;
    const std::function<void(QWidget*)> add = [&](QWidget* control) {
        stops << control;
        for (QWidget* onTab : std::as_const(ordered)) {
            forms::TabControl* tabs = nullptr;
            int tab = -1;
            if (forms::TabControl::pageOf(onTab, &tabs, &tab) && tabs == control && tabs->tab() == tab)
                add(onTab);
        }
    };
    for (QWidget* control : std::as_const(ordered))
        if (control && !forms::TabControl::pageOf(control))
            add(control);
    const QList<const QWidget*> pages = tabPages(form);
    stops.removeIf([&](const QWidget* control) {
        return !control || !(control->focusPolicy() & Qt::TabFocus) || !control->isEnabled() || hidden(form, pages, control)
               || !form.keyboardReaches(control);
    });
    // An option group is one stop: its chosen option, or its first.
    QHash<const QButtonGroup*, QAbstractButton*> groupStops;
    for (QWidget* control : std::as_const(stops)) {
        auto* option = qobject_cast<QAbstractButton*>(control);
        if (!option || !option->group())
            continue;
        QAbstractButton*& stop = groupStops[option->group()];
        if (!stop || (option->isChecked() && !stop->isChecked()))
            stop = option;
    }
    QStringList names;
    for (QWidget* control : std::as_const(stops)) {
        auto* option = qobject_cast<QAbstractButton*>(control);
        const QButtonGroup* group = option ? option->group() : nullptr;
        if (!group || groupStops.value(group) == control)
            names << control->objectName();
    }
    // From the focus round to it again.
    const QWidget* focus = QApplication::focusWidget();
    const qsizetype start = focus ? names.indexOf(focus->objectName()) : -1;
    if (start < 0)
        return names;
    QStringList round = names.mid(start) + names.mid(0, start);
    round << names[start];
    return round;
}

} // namespace fromtables
