// Every window driven from the keyboard alone, as on the platform the designs come from: the
// focus never rests on a control of a tab not shown, an option group is one Tab stop on its
// chosen option and the arrow keys move the choice, Enter presses the focused button and
// Escape leaves.

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "forms/controls.h"
#include "pages/template/settingspage.h"
#include "support/ui/appsession.h"

using shell::Window;

namespace {

struct WindowCase {
    const char* label;
    QStringList arguments;
    Window window;
    int optionGroups; // with two options or more the user can reach
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.label;
}

// clang-format off
const WindowCase kWindows[] = {
    {"Menu",     {},          Window::Menu,     0},
    {"About",    {"VAbout"},  Window::About,    0},
    {"Armature", {"VArm"},    Window::Armature, 6},
    {"General",  {"VGene"},   Window::General,  3}, // the languages but French are disabled
    {"Metal",    {"VMetal"},  Window::Metal,    0},
    {"Ripa",     {"VRipa"},   Window::Ripa,     0},
    {"Prefa",    {"VPrefa"},  Window::Prefa,    1},
    {"Treillis", {"VTreil"},  Window::Treillis, 3}, // the makes, outside the window, are one
    {"Tosk",     {"VTosk"},   Window::Tosk,     0},
};
// clang-format on

QString nameOf(const QWidget* w)
{
    return w ? w->objectName() : QStringLiteral("<none>");
}

// Whether the user can see where the focus is: every tab the control lies on is the one shown,
// and the control lies in the window. A control the design places on the window but outside
// its client area is never seen, whatever the keyboard does.
bool inSight(const QWidget* window, const QWidget* control)
{
    bool onTab = false;
    for (const QWidget* w = control; w && w != window; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<const forms::TabControl*>(w->parentWidget())) {
            onTab = true;
            if (tabs->page(tabs->tab()) != w)
                return false;
        }
    }
    const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
    return !onTab || window->rect().intersects(at);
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

class Keyboard : public uitest::AppSession, public ::testing::WithParamInterface<WindowCase> {
protected:
    forms::Form* open()
    {
        forms::Form* window = start(GetParam().arguments);
        EXPECT_TRUE(window && uitest::showAndActivate(window)) << GetParam().label;
        return window;
    }

    // Presses Tab until the focus is on a control that passes the test; false when a whole
    // round of the window passes without one.
    static bool tabTo(forms::Form* window, const std::function<bool(QWidget*)>& wanted)
    {
        for (int i = 0; i < 400; ++i) {
            if (QWidget* focus = QApplication::focusWidget(); focus && wanted(focus))
                return true;
            uitest::tab(window);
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

    // The options of a group the user can reach.
    static QList<QAbstractButton*> reachable(const QWidget* window, const QButtonGroup* group)
    {
        QList<QAbstractButton*> options;
        for (QAbstractButton* option : group->buttons())
            if (option->isEnabled() && option->isVisibleTo(window))
                options.append(option);
        return options;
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

// Tab and Shift+Tab walk the whole window, the one backwards the other's reverse; every stop
// is in sight, and every option group is passed once, on its chosen option.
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

    for (const QButtonGroup* group : window->findChildren<QButtonGroup*>()) {
        const QList<QAbstractButton*> options = reachable(window, group);
        if (options.isEmpty())
            continue;
        QList<QWidget*> stops;
        for (QWidget* stop : forward)
            if (group->buttons().contains(qobject_cast<QAbstractButton*>(stop)))
                stops.append(stop);
        ASSERT_EQ(stops.size(), 1) << "group of " << qPrintable(nameOf(options.first()));
        const QList<QAbstractButton*> chosen = chosenOf(group);
        if (!chosen.isEmpty()) {
            EXPECT_EQ(stops.first(), chosen.first()) << "group of " << qPrintable(nameOf(options.first()));
        }
    }
}

// In a group, Down goes round every option the user can reach, each chosen in turn alone with
// its click raised; Up goes back; Space on the chosen option changes nothing.
TEST_P(Keyboard, ArrowsMoveTheChoiceRoundItsGroupAndSpaceKeepsIt)
{
    forms::Form* window = open();
    ASSERT_TRUE(window);
    int groups = 0; // with two options or more the user can reach
    for (const QButtonGroup* group : window->findChildren<QButtonGroup*>()) {
        const QList<QAbstractButton*> options = reachable(window, group);
        if (options.size() < 2)
            continue;
        ++groups;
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
    EXPECT_EQ(groups, GetParam().optionGroups);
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
    forms::Form* window = open();
    ASSERT_TRUE(window);
    auto* page = qobject_cast<page::SettingsPage*>(window);
    if (!page || !page->tabControl())
        GTEST_SKIP() << "no tabs";
    forms::TabControl* tabs = page->tabControl();
    const int opening = tabs->tab();
    QSet<QWidget*> numberFields;
    for (const page::Setting& setting : page->spec().settings)
        if (setting.isField() && setting.check != page::Check::None && setting.check != page::Check::DefaultText)
            numberFields.insert(page->control(QLatin1String(setting.control)));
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

INSTANTIATE_TEST_SUITE_P(Windows, Keyboard, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
