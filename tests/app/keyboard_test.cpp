// Every window driven from the keyboard alone, as on the platform the designs come from: the
// focus never rests on a control of a tab not shown, nor, on a page that saves, on a control
// outside the window; an option group is one Tab stop on its chosen option and the arrow keys
// move the choice; Ctrl+Tab and its kin move between tabs after the field check; Enter presses
// the focused button and Escape leaves.

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "app/pagetable.h"
#include "forms/controls.h"
#include "forms/qtprompter.h"
#include "pages/template/settingspage.h"
#include "support/ui/appsession.h"

using shell::Window;

namespace app {
void PrintTo(const PageEntry& entry, std::ostream* out);
} // namespace app

namespace {

struct WindowCase {
    const char* label;
    QStringList arguments;
    Window window;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.label;
}

// clang-format off
const WindowCase kWindows[] = {
    {"Menu",     {},          Window::Menu},
    {"About",    {"VAbout"},  Window::About},
    {"Armature", {"VArm"},    Window::Armature},
    {"General",  {"VGene"},   Window::General},
    {"Metal",    {"VMetal"},  Window::Metal},
    {"Ripa",     {"VRipa"},   Window::Ripa},
    {"Prefa",    {"VPrefa"},  Window::Prefa},
    {"Treillis", {"VTreil"},  Window::Treillis},
    {"Tosk",     {"VTosk"},   Window::Tosk},
};
// clang-format on

QString nameOf(const QWidget* w)
{
    return w ? w->objectName() : QStringLiteral("<none>");
}

// A page whose OK saves: the keyboard reaches nothing there that the user cannot see.
bool saves(const QWidget* window)
{
    auto* page = qobject_cast<const page::SettingsPage*>(window);
    return page && page->spec().save;
}

// Whether the user can see where the focus is: every tab the control lies on is the one shown,
// and the control lies in the window. The menu keeps its buttons outside the window as Tab
// stops (the only way to two pages), so there only the tab counts.
bool inSight(const forms::Form* window, const QWidget* control)
{
    if (!forms::TabControl::isInFront(control))
        return false;
    return !saves(window) || forms::userCanReach(*window, control);
}

// The fields whose check refuses a text that is no number.
QSet<QWidget*> numberFieldsOf(const page::SettingsPage& page)
{
    QSet<QWidget*> fields;
    for (const page::Setting& setting : page.spec().settings)
        if (setting.isField() && setting.check != page::Check::None && setting.check != page::Check::DefaultText)
            fields.insert(page.control(QLatin1String(setting.control)));
    return fields;
}

// The tab a control lies on, or -1.
int tabOf(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<const forms::TabControl*>(w->parentWidget()))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->page(i) == w)
                    return i;
    return -1;
}

// Drives a window with real key presses.
class KeyboardSession : public uitest::AppSession {
protected:
    // Presses Tab until the focus is on a control that passes the test, as a keyboard user
    // does: a whole round of Tab, then Ctrl+Tab to the next tab and round again; false when
    // every tab passes without one.
    static bool tabTo(forms::Form* window, const std::function<bool(QWidget*)>& wanted)
    {
        auto* tabs = window->findChild<forms::TabControl*>();
        for (int t = 0; t < (tabs ? tabs->count() : 1); ++t) {
            QWidget* start = QApplication::focusWidget();
            for (int i = 0; i < 400; ++i) {
                if (QWidget* focus = QApplication::focusWidget(); focus && wanted(focus))
                    return true;
                uitest::tab(window);
                if (QApplication::focusWidget() == start)
                    break;
            }
            if (tabs)
                uitest::key(window, Qt::Key_Tab, Qt::ControlModifier);
        }
        return false;
    }

    // The focus stops of one round of Tab (or Shift+Tab), from the focus the window has now.
    static QList<QWidget*> round(forms::Form* window, bool forward)
    {
        QList<QWidget*> stops{QApplication::focusWidget()};
        for (int i = 0; i < 400; ++i) {
            uitest::key(window, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget* focus = QApplication::focusWidget();
            if (focus == stops.first())
                return stops;
            stops.append(focus);
        }
        ADD_FAILURE() << "Tab never came back to " << qPrintable(nameOf(stops.first()));
        return stops;
    }

    // The options of a group the user can reach: on a page that saves, only those in the window.
    static QList<QAbstractButton*> reachable(const forms::Form* window, const QButtonGroup* group)
    {
        QList<QAbstractButton*> options;
        for (QAbstractButton* option : group->buttons())
            if (option->isEnabled() && option->isVisibleTo(window)
                && (!saves(window) || forms::userCanReach(*window, option)))
                options.append(option);
        return options;
    }

    // Nothing the user can reach within the scope (the window, or a tab page) is passed over
    // by a round of Tab stops: every control Tab could stop on on the tabs in front, apart
    // from the options that are not their group's stop; each group once, on its chosen option.
    static void expectNothingPassedOver(const forms::Form* window, const QList<QWidget*>& stops, const QWidget* scope)
    {
        for (QWidget* w : scope->findChildren<QWidget*>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isEnabled() || !w->isVisibleTo(window)
                || !forms::TabControl::isInFront(w) || qobject_cast<QRadioButton*>(w)
                || (saves(window) && !forms::userCanReach(*window, w)))
                continue;
            EXPECT_TRUE(stops.contains(w)) << qPrintable(nameOf(w)) << " is no Tab stop";
        }
        for (const QButtonGroup* group : scope->findChildren<QButtonGroup*>()) {
            QList<QAbstractButton*> options = reachable(window, group);
            options.removeIf([](QAbstractButton* option) { return !forms::TabControl::isInFront(option); });
            if (options.isEmpty())
                continue;
            QList<QWidget*> groupStops;
            for (QWidget* stop : stops)
                if (group->buttons().contains(qobject_cast<QAbstractButton*>(stop)))
                    groupStops.append(stop);
            ASSERT_EQ(groupStops.size(), 1) << "group of " << qPrintable(nameOf(options.first()));
            QList<QAbstractButton*> chosen = chosenOf(group);
            chosen.removeIf([&](QAbstractButton* option) { return !options.contains(option); });
            if (!chosen.isEmpty()) {
                EXPECT_EQ(groupStops.first(), chosen.first()) << "group of " << qPrintable(nameOf(options.first()));
            }
        }
    }

    static QList<QAbstractButton*> chosenOf(const QButtonGroup* group)
    {
        QList<QAbstractButton*> chosen;
        for (QAbstractButton* option : group->buttons())
            if (option->isChecked())
                chosen.append(option);
        return chosen;
    }
};

class Keyboard : public KeyboardSession, public ::testing::WithParamInterface<WindowCase> {
protected:
    forms::Form* open()
    {
        forms::Form* window = start(GetParam().arguments);
        EXPECT_TRUE(window && uitest::showAndActivate(window)) << GetParam().label;
        return window;
    }

    // The window opened, where it is a page with tabs; null otherwise. A window that does not
    // open fails the test.
    page::SettingsPage* openPageWithTabs()
    {
        forms::Form* window = open();
        if (!window)
            ADD_FAILURE() << "the window did not open";
        auto* page = qobject_cast<page::SettingsPage*>(window);
        return page && page->tabControl() ? page : nullptr;
    }
};

// Tab and Shift+Tab walk the whole window, the one backwards the other's reverse; every stop
// is in sight (on a page that saves, none lies outside the window), every control the user
// can reach on the tabs in front is a stop, and every option group there is passed once, on
// its chosen option.
TEST_P(Keyboard, TabKeepsTheFocusInSightAndStopsOnceOnEachOptionGroup)
{
    forms::Form* window = open();
    ASSERT_TRUE(window);
    EXPECT_TRUE(inSight(window, QApplication::focusWidget())) << "first focus " << qPrintable(uitest::focusName());

    const QList<QWidget*> forward = round(window, true);
    for (QWidget* stop : forward) {
        stop->setFocus(Qt::TabFocusReason); // the tab follows whatever gives the focus
        EXPECT_TRUE(inSight(window, stop)) << qPrintable(nameOf(stop));
    }
    forward.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> backward = round(window, false);
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward, forward);

    // Walk it again, this time looking at the tab shown after each real key press.
    for (int i = 1; i < forward.size(); ++i) {
        uitest::tab(window);
        EXPECT_TRUE(inSight(window, QApplication::focusWidget())) << "Tab " << i << " onto " << qPrintable(uitest::focusName());
    }

    expectNothingPassedOver(window, forward, window);
}

// In a group, Down goes round every option the user can reach, each chosen in turn alone with
// its click raised; Up goes back; Space on the chosen option changes nothing.
TEST_P(Keyboard, ArrowsMoveTheChoiceRoundItsGroupAndSpaceKeepsIt)
{
    forms::Form* window = open();
    ASSERT_TRUE(window);
    for (const QButtonGroup* group : window->findChildren<QButtonGroup*>()) {
        const QList<QAbstractButton*> options = reachable(window, group);
        if (options.size() < 2)
            continue;
        const QString label = QStringLiteral("group of ") + nameOf(options.first());
        ASSERT_TRUE(tabTo(window, [&](QWidget* w) { return options.contains(qobject_cast<QAbstractButton*>(w)); }))
            << qPrintable(label);
        auto* start = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (!start->isChecked())
            uitest::key(window, Qt::Key_Space); // a group with none chosen: Space chooses
        ASSERT_EQ(chosenOf(group), QList<QAbstractButton*>{start}) << qPrintable(label);

        QList<QAbstractButton*> visited{start};
        for (int i = 1; i <= options.size(); ++i) {
            QAbstractButton* before = visited.last();
            QSignalSpy before_clicks(before, &QAbstractButton::clicked);
            uitest::key(window, Qt::Key_Down);
            auto* now = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            ASSERT_TRUE(options.contains(now)) << qPrintable(label) << " Down " << i;
            EXPECT_EQ(chosenOf(group), QList<QAbstractButton*>{now}) << qPrintable(label) << " Down " << i;
            EXPECT_TRUE(before_clicks.isEmpty());
            visited.append(now);
        }
        EXPECT_EQ(visited.last(), start) << qPrintable(label) << ": Down goes round";
        EXPECT_EQ(QSet<QAbstractButton*>(visited.begin(), visited.end()).size(), options.size()) << qPrintable(label);

        QAbstractButton* previous = visited[visited.size() - 2];
        QSignalSpy clicks(previous, &QAbstractButton::clicked);
        uitest::key(window, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), previous) << qPrintable(label);
        EXPECT_EQ(chosenOf(group), QList<QAbstractButton*>{previous}) << qPrintable(label);
        EXPECT_EQ(clicks.size(), 1) << qPrintable(label) << ": the choice is a click";
        uitest::key(window, Qt::Key_Space);
        EXPECT_EQ(chosenOf(group), QList<QAbstractButton*>{previous}) << qPrintable(label);
        EXPECT_EQ(clicks.size(), 1) << qPrintable(label) << ": Space on the chosen option raises nothing";
        EXPECT_FALSE(programEnd.ended());
    }
}

// Enter presses the focused button: the About button opens the About box, whose OK closes it;
// in a text box Enter does nothing. Escape closes the About box, and on the window itself
// presses "Annuler" or "Quitter": the program ends and nothing is written.
TEST_P(Keyboard, EnterPressesTheFocusedButtonAndEscapeLeaves)
{
    forms::Form* window = open();
    ASSERT_TRUE(window);
    const auto before = install.snapshot();
    const char* aboutButton = "CmdChoixAbout";
    if (auto* page = qobject_cast<page::SettingsPage*>(window))
        aboutButton = page->spec().aboutButton;

    if (GetParam().window == Window::About) {
        ASSERT_EQ(uitest::focusName(), QStringLiteral("cmdOK"));
        uitest::key(window, Qt::Key_Return);
        EXPECT_FALSE(shell::loadedWindow(Window::About));
        return;
    }
    ASSERT_TRUE(tabTo(window, [&](QWidget* w) { return w->objectName() == QLatin1String(aboutButton); }));
    uitest::key(window, Qt::Key_Enter, Qt::KeypadModifier);
    forms::Form* about = shell::loadedWindow(Window::About);
    ASSERT_TRUE(about);
    ASSERT_TRUE(uitest::showAndActivate(about));
    uitest::key(about, Qt::Key_Escape);
    uitest::settle();
    EXPECT_FALSE(shell::loadedWindow(Window::About));
    ASSERT_TRUE(uitest::showAndActivate(window));

    if (tabTo(window, [](QWidget* w) { return qobject_cast<QLineEdit*>(w) != nullptr; })) {
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        const QString text = field->text();
        uitest::key(window, Qt::Key_Return);
        EXPECT_EQ(loadedWindows(), QList<Window>{GetParam().window});
        EXPECT_EQ(field->text(), text);
        EXPECT_EQ(QApplication::focusWidget(), field);
    } else {
        EXPECT_EQ(GetParam().window, Window::Menu);
    }
    EXPECT_FALSE(programEnd.ended());
    uitest::key(window, Qt::Key_Escape);
    uitest::settle();
    EXPECT_TRUE(programEnd.ended());
    EXPECT_EQ(install.snapshot(), before);
}

// A text that is no number, typed into a box of a tab that was not shown: the box's tab is
// in front when the refusal comes, a click on another tab is refused with the box in sight,
// and once the text is mended the other tab can be chosen and OK saves.
TEST_P(Keyboard, ARefusedBoxReachedByTabIsAlwaysInSight)
{
    page::SettingsPage* page = openPageWithTabs();
    if (!page)
        GTEST_SKIP() << "no tabs";
    forms::Form* window = page;
    forms::TabControl* tabs = page->tabControl();
    const int opening = tabs->tab();
    const QSet<QWidget*> numberFields = numberFieldsOf(*page);
    // A box of a tab not shown when the page opened, where the page has one.
    const auto numberBox = [&](bool offOpeningTab) {
        return [&, offOpeningTab](QWidget* w) {
            return numberFields.contains(w) && tabOf(w) >= 0 && (tabOf(w) != opening || !offOpeningTab);
        };
    };
    ASSERT_TRUE(tabTo(window, numberBox(true)) || tabTo(window, numberBox(false)));
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    const int tab = tabOf(field);
    EXPECT_EQ(tabs->tab(), tab);
    uitest::screenshot(window, QStringLiteral("focus_by_tab_") + QLatin1String(GetParam().label));

    QTest::keyClicks(field, QStringLiteral("abc"));
    uitest::tab(window);
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), field);
    const int other = (tab + 1) % tabs->count();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(other).center());
    EXPECT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(tabs->tab(), tab);
    EXPECT_TRUE(inSight(window, field));

    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("7"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(other).center());
    EXPECT_EQ(tabs->tab(), other);
    EXPECT_EQ(prompter.messages().size(), 2);
    uitest::click(window, QLatin1String(page->spec().okButton));
    EXPECT_TRUE(programEnd.ended()) << qPrintable(prompter.messages().last().text);
}

// The arrow keys in a text field move its cursor and nothing else: the tab its page lies on
// stays in front with the field. On the tab control itself they move between tabs.
TEST_P(Keyboard, ArrowsMoveBetweenTabsOnlyFromTheTabControl)
{
    page::SettingsPage* page = openPageWithTabs();
    if (!page)
        GTEST_SKIP() << "no tabs";
    forms::Form* window = page;
    ASSERT_TRUE(tabTo(window, [&](QWidget* w) { return qobject_cast<QLineEdit*>(w) && tabOf(w) >= 0; }));
    QWidget* field = QApplication::focusWidget();
    const int tab = page->tabControl()->tab();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) {
        uitest::key(window, key);
        EXPECT_EQ(page->tabControl()->tab(), tab) << key;
        EXPECT_EQ(QApplication::focusWidget(), field) << key;
    }
    forms::TabControl* tabs = page->tabControl();
    const int count = tabs->count();
    tabs->setFocus(Qt::TabFocusReason);
    uitest::key(window, Qt::Key_Right);
    EXPECT_EQ(tabs->tab(), (tab + 1) % count);
    uitest::key(window, Qt::Key_Left);
    uitest::key(window, Qt::Key_Up);
    EXPECT_EQ(tabs->tab(), (tab + count - 1) % count);
    EXPECT_EQ(QApplication::focusWidget(), tabs);
}

// The tab control's keys, each with the way it moves; Shift+Tab comes from the keyboard as
// Backtab, and Ctrl+Shift+Tab is taken either way.
struct Chord {
    const char* label;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int step;
};

// clang-format off
const Chord kChords[] = {
    {"Ctrl+Tab",               Qt::Key_Tab,      Qt::ControlModifier,                      1},
    {"Ctrl+PageDown",          Qt::Key_PageDown, Qt::ControlModifier,                      1},
    {"Ctrl+Shift+Tab",         Qt::Key_Backtab,  Qt::ControlModifier | Qt::ShiftModifier, -1},
    {"Ctrl+Shift+Tab as Tab",  Qt::Key_Tab,      Qt::ControlModifier | Qt::ShiftModifier, -1},
    {"Ctrl+PageUp",            Qt::Key_PageUp,   Qt::ControlModifier,                     -1},
};
// clang-format on

// Each chord moves to the next or previous tab, round the ends, wherever the focus is, and
// leaves the focus on the tab control as a click on the tab does. With a text that is no
// number in a field, the field's check comes first, as for a click on a tab: its message
// shows once, the tab stays and the focus is back in the field; once the text is mended the
// chord moves on.
TEST_P(Keyboard, CtrlTabMovesBetweenTabsAfterTheFieldCheck)
{
    page::SettingsPage* page = openPageWithTabs();
    if (!page)
        GTEST_SKIP() << "no tabs";
    forms::Form* window = page;
    forms::TabControl* tabs = page->tabControl();
    const int count = tabs->count();
    const QSet<QWidget*> numberFields = numberFieldsOf(*page);

    for (const Chord& chord : kChords) {
        SCOPED_TRACE(chord.label);
        // From a field on a tab, then round every tab and back where it began.
        ASSERT_TRUE(tabTo(window, [&](QWidget* w) { return qobject_cast<QLineEdit*>(w) && tabOf(w) >= 0; }));
        const int start = tabs->tab();
        for (int i = 1; i <= count; ++i) {
            const int before = tabs->tab();
            uitest::key(window, chord.key, chord.modifiers);
            EXPECT_EQ(tabs->tab(), (before + chord.step + count) % count) << "press " << i;
            EXPECT_EQ(QApplication::focusWidget(), tabs) << "press " << i << ": " << qPrintable(uitest::focusName());
        }
        EXPECT_EQ(tabs->tab(), start);
        EXPECT_TRUE(prompter.messages().isEmpty());

        // A refused text keeps the tab, once the chord is pressed from a field.
        ASSERT_TRUE(tabTo(window, [&](QWidget* w) { return numberFields.contains(w) && tabOf(w) >= 0; }));
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        const int tab = tabs->tab();
        QTest::keyClicks(field, QStringLiteral("abc"));
        uitest::key(window, chord.key, chord.modifiers);
        uitest::settle();
        EXPECT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(tabs->tab(), tab);
        EXPECT_EQ(QApplication::focusWidget(), field) << qPrintable(uitest::focusName());
        EXPECT_EQ(field->text(), QStringLiteral("abc"));
        EXPECT_EQ(field->selectedText(), QStringLiteral("abc")) << "the field is ready to be typed over";

        QTest::keyClicks(field, QStringLiteral("7"));
        uitest::key(window, chord.key, chord.modifiers);
        EXPECT_EQ(prompter.messages().size(), 1);
        EXPECT_EQ(tabs->tab(), (tab + chord.step + count) % count);
        EXPECT_EQ(QApplication::focusWidget(), tabs);
        EXPECT_EQ(field->text(), QStringLiteral("7"));
        prompter.clear();
    }
    EXPECT_FALSE(programEnd.ended());
}

INSTANTIATE_TEST_SUITE_P(Windows, Keyboard, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

namespace {

// ---- Tab from the tab row ------------------------------------------------------------------

std::vector<app::PageEntry> pagesWithTabs()
{
    std::vector<app::PageEntry> found;
    for (const app::PageEntry& entry : app::pages()) {
        const forms::Design design = entry.design();
        if (std::any_of(design.begin(), design.end(), [](const forms::Control& c) { return c.kind == forms::Kind::Tabs; }))
            found.push_back(entry);
    }
    return found;
}

class TabRow : public KeyboardSession, public ::testing::WithParamInterface<app::PageEntry> {
protected:
    // The page, opened by its word or, for a page without one, as its menu button does.
    forms::Form* openPage(const app::PageEntry& entry)
    {
        if (entry.word)
            start({QLatin1String(entry.word)});
        else if (start())
            shell::OpenPage(entry.window);
        uitest::settle();
        forms::Form* page = shell::loadedWindow(entry.window);
        EXPECT_TRUE(page && uitest::showAndActivate(page)) << entry.name;
        return page;
    }

    // The stops of Tab (or Shift+Tab) from the tab row until it is back there, the tab its
    // page lies on in front after every key press.
    static QList<QWidget*> walkFromTheRow(forms::Form* window, forms::TabControl* tabs, bool forward)
    {
        const int tab = tabs->tab();
        QList<QWidget*> stops;
        for (int i = 0; i < 400; ++i) {
            uitest::key(window, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(tabs->tab(), tab) << "Tab onto " << qPrintable(nameOf(focus));
            EXPECT_TRUE(forms::TabControl::isInFront(focus)) << qPrintable(nameOf(focus));
            if (focus == tabs)
                return stops;
            stops.append(focus);
        }
        ADD_FAILURE() << "Tab never came back to the tab row";
        return stops;
    }
};

// As on a property sheet: after a click on a tab, Tab goes from the tab row into that tab,
// through its controls in the design's order, then through the controls outside the tab
// control in the design's order from the row on, and back to the row; Shift+Tab is the
// reverse. The tab stays in front all the way, and nothing the user can reach on it is
// passed over.
TEST_P(TabRow, TabFromTheRowWalksTheTabInFrontAndComesBack)
{
    const app::PageEntry& entry = GetParam();
    forms::Form* window = openPage(entry);
    ASSERT_TRUE(window);
    const forms::Design design = entry.design();
    QHash<QString, qsizetype> place; // object name -> place in the design's focus order
    for (qsizetype i = 0; i < design.focusOrder.size(); ++i)
        place.insert(forms::objectNameOf(design.focusOrder[i]), i);

    for (forms::TabControl* tabs : window->findChildren<forms::TabControl*>()) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            SCOPED_TRACE(qPrintable(QStringLiteral("%1, tab %2").arg(tabs->objectName()).arg(tab)));
            forms::TabControl::bringToFront(tabs);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            ASSERT_EQ(tabs->tab(), tab);
            ASSERT_EQ(QApplication::focusWidget(), tabs);

            uitest::tab(window);
            uitest::screenshot(window, QStringLiteral("tab_from_row_%1_%2").arg(window->objectName()).arg(tab));
            uitest::key(window, Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_EQ(QApplication::focusWidget(), tabs);
            const QList<QWidget*> forward = walkFromTheRow(window, tabs, true);
            const QWidget* page = tabs->page(tab);
            qsizetype onTab = 0;
            while (onTab < forward.size() && page->isAncestorOf(forward[onTab]))
                ++onTab;
            for (qsizetype i = onTab; i < forward.size(); ++i)
                EXPECT_FALSE(tabs->isAncestorOf(forward[i])) << qPrintable(nameOf(forward[i])) << " after the tab's last";
            // In the design's order: the tab's own, then the others round from the row.
            const qsizetype rowPlace = place.value(tabs->objectName(), -1);
            const auto order = [&](qsizetype i) {
                const qsizetype at = place.value(forward[i]->objectName(), -1);
                EXPECT_GE(at, 0) << qPrintable(nameOf(forward[i])) << " has no place in the focus order";
                return i < onTab ? at : (at - rowPlace + place.size()) % place.size();
            };
            for (qsizetype i = 1; i < forward.size(); ++i)
                if (i != onTab) {
                    EXPECT_LT(order(i - 1), order(i)) << qPrintable(nameOf(forward[i]));
                }
            expectNothingPassedOver(window, forward.mid(0, onTab), page);

            QList<QWidget*> backward = walkFromTheRow(window, tabs, false);
            std::reverse(backward.begin(), backward.end());
            EXPECT_EQ(backward, forward);
        }
    }
    EXPECT_FALSE(programEnd.ended());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pages, TabRow, ::testing::ValuesIn(pagesWithTabs()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

class KeyboardMessage : public uitest::AppSession {};

// The same with the real message box, closed with Enter: while it is up the tab stays, and
// once it is closed the focus is back in the field, its text selected; no second message.
TEST_F(KeyboardMessage, CtrlTabOnARefusedTextShowsTheMessageBoxOnce)
{
    auto* page = openPage<page::SettingsPage>("VArm");
    ASSERT_TRUE(page);
    forms::TabControl* tabs = page->tabControl();
    QLineEdit* field = nullptr;
    for (const page::Setting& setting : page->spec().settings) {
        auto* w = qobject_cast<QLineEdit*>(page->control(QLatin1String(setting.control)));
        if (setting.isField() && setting.check != page::Check::None && setting.check != page::Check::DefaultText
            && forms::userCanReach(*page, w)) {
            field = w;
            break;
        }
    }
    ASSERT_TRUE(field);
    field->setFocus(Qt::TabFocusReason); // its tab comes to the front
    QTest::keyClicks(field, QStringLiteral("abc"));
    const int tab = tabs->tab();
    ASSERT_TRUE(forms::TabControl::isInFront(field));

    forms::QtPrompter real;
    platform::setPrompter(&real);
    int shown = 0;
    QPointer<QMessageBox> current; // null once the box is gone, whatever comes at its address
    int tabWhileShown = -1;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            if (current != box) {
                current = box;
                ++shown;
            }
            tabWhileShown = tabs->tab();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    closer.start(10);
    uitest::key(page, Qt::Key_Tab, Qt::ControlModifier);
    for (int i = 0; i < 20; ++i)
        QTest::qWait(10);
    closer.stop();
    platform::setPrompter(&prompter);

    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tabWhileShown, tab);
    EXPECT_EQ(tabs->tab(), tab);
    // The offscreen platform gives the activation back to no window, as a desktop does.
    EXPECT_EQ(page->focusWidget(), field) << qPrintable(nameOf(page->focusWidget()));
    ASSERT_TRUE(uitest::showAndActivate(page));
    EXPECT_EQ(QApplication::focusWidget(), field) << qPrintable(uitest::focusName());
    EXPECT_EQ(field->selectedText(), QStringLiteral("abc"));
    EXPECT_FALSE(programEnd.ended());
}

} // namespace
