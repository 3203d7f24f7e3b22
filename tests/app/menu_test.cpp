#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/windows.h"
#include "support/ui/appsession.h"

using shell::Window;
using uitest::AppSession;

namespace {

class Menu : public AppSession {
protected:
    forms::Form* openMenu()
    {
        forms::Form* menu = start();
        EXPECT_EQ(loadedWindows(), QList<Window>{Window::Menu});
        EXPECT_TRUE(menu && uitest::showAndActivate(menu));
        return menu;
    }
};

// ---- What is seen ----------------------------------------------------------------------

struct Seen {
    const char* control;
    int legend;
};

// The eight buttons inside the client area, with their legends.
const Seen kSeen[] = {
    {"CmdChoixGeneral", 715}, {"CmdChoixArm", 453},    {"CmdChoixMetal", 711},   {"CmdChoixPrefa", 1934},
    {"CmdChoixRipa", 714},    {"CmdChoixTreil", 688},  {"CmdChoixAbout", 713},   {"CmdChoixQuitter", 712},
};

class MenuLanguage : public Menu, public ::testing::WithParamInterface<const char*> {};

TEST_P(MenuLanguage, ShowsEightCaptionedButtonsAndTheBannerInAFixedWindow)
{
    const QString lang = QString::fromLatin1(GetParam());
    install.useLanguage(lang);
    forms::Form* menu = openMenu();
    ASSERT_NE(menu, nullptr);

    EXPECT_EQ(menu->windowTitle(), install.legend(lang, 453));
    EXPECT_EQ(menu->minimumSize(), QSize(295, 214));
    EXPECT_EQ(menu->maximumSize(), QSize(295, 214));

    QStringList expected{QStringLiteral("Image1")};
    for (const Seen& seen : kSeen) {
        expected << QString::fromLatin1(seen.control);
        EXPECT_EQ(forms::Form::caption(menu->control(seen.control)), install.legend(lang, seen.legend))
            << seen.control;
    }
    expected.sort();
    EXPECT_EQ(uitest::visibleControls(menu), expected);
    EXPECT_EQ(uitest::cutCaptions(menu), QStringList());
    uitest::screenshot(menu, QStringLiteral("menu_") + lang);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, MenuLanguage, ::testing::Values("FRA", "ENG"));

// ---- Keyboard --------------------------------------------------------------------------

TEST_F(Menu, TabReachesEveryEnabledButtonInTabIndexOrderUnseenOnesIncluded)
{
    forms::Form* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->control(QStringLiteral("CmdChoixGeneral"))->setFocus();

    // The disabled formwork button (tab index 14) is skipped, and so are the formwork topics,
    // which open nothing here.
    const QStringList expected{
        "CmdChoixArm",   "CmdChoixTreil",   "CmdChoixPrefa", "CmdChoixMetal",   "CmdChoixTosk",
        "CmdChoixAbout", "CmdChoixQuitter", "Command1",      "CmdChoixArmAuto", "CmdChoixRipa",
        "CmdChoixGeneral"};
    QStringList reached;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        uitest::tab(menu);
        reached << uitest::focusName();
    }
    EXPECT_EQ(reached, expected);
}

// The formwork topics' buttons lie out of sight and open no window of this program: no key
// ever gives one the focus, either way round, so Enter never presses one to end the program.
// Enter after Tab from "Quitter" opens the bar-list page.
TEST_F(Menu, NoKeyReachesTheFormworkTopics)
{
    standInFor(Window::ListeFers);
    forms::Form* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const QStringList topics{"CmdChoixAxe", "CmdChoixCoupeParam", "CmdChoixMarque", "CmdChoixNiveaux", "CmdChoixOmbre"};
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys) {
        menu->control(QStringLiteral("CmdChoixGeneral"))->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 20; ++i) {
            uitest::key(menu, key, modifiers);
            EXPECT_FALSE(topics.contains(uitest::focusName())) << key << " press " << i << ": " << qPrintable(uitest::focusName());
        }
    }
    menu->control(QStringLiteral("CmdChoixQuitter"))->setFocus(Qt::TabFocusReason);
    uitest::tab(menu);
    uitest::key(menu, Qt::Key_Return);
    uitest::settle();
    EXPECT_EQ(loadedWindows(), QList<Window>{Window::ListeFers});
    EXPECT_FALSE(programEnd.ended());
}

TEST_F(Menu, SpaceOnTheUnseenToskButtonAfterMetalOpensTheToskPage)
{
    standInFor(Window::Tosk);
    forms::Form* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->control(QStringLiteral("CmdChoixMetal"))->setFocus();

    uitest::tab(menu);
    ASSERT_EQ(uitest::focusName(), QStringLiteral("CmdChoixTosk"));
    uitest::key(menu, Qt::Key_Space);
    uitest::settle();

    EXPECT_EQ(loadedWindows(), QList<Window>{Window::Tosk});
    EXPECT_FALSE(programEnd.ended());
}

// ---- Buttons ---------------------------------------------------------------------------

struct Press {
    const char* control;
    std::optional<Window> page; // none: a formwork topic, which has no window here
};

// clang-format off
const Press kPresses[] = {
    {"CmdChoixGeneral", Window::General},   {"CmdChoixArm", Window::Armature},
    {"CmdChoixTreil", Window::Treillis},    {"CmdChoixPrefa", Window::Prefa},
    {"CmdChoixMetal", Window::Metal},       {"CmdChoixTosk", Window::Tosk},
    {"CmdChoixRipa", Window::Ripa},         {"Command1", Window::ListeFers},
    {"CmdChoixArmAuto", Window::ArmAuto},
    {"CmdChoixAxe", std::nullopt},          {"CmdChoixCoupeParam", std::nullopt},
    {"CmdChoixMarque", std::nullopt},       {"CmdChoixNiveaux", std::nullopt},
    {"CmdChoixOmbre", std::nullopt},
};
// clang-format on

class MenuButton : public Menu, public ::testing::WithParamInterface<Press> {};

// A page button closes the menu and opens its page; a page this program does not have yet
// leaves the menu as it is; a formwork topic closes the menu and, no window being left,
// the program ends.
TEST_P(MenuButton, ClosesTheMenuForItsPage)
{
    const Press& press = GetParam();
    forms::Form* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const auto before = install.snapshot();

    uitest::click(menu, QString::fromLatin1(press.control));
    uitest::settle();

    if (!press.page) {
        EXPECT_TRUE(loadedWindows().isEmpty());
        EXPECT_EQ(lastWindowClosedCount, 1);
        EXPECT_TRUE(programEnd.ended());
    } else if (shell::isAvailable(*press.page)) {
        EXPECT_EQ(loadedWindows(), QList<Window>{*press.page});
        EXPECT_FALSE(programEnd.ended());
    } else {
        EXPECT_EQ(loadedWindows(), QList<Window>{Window::Menu});
        EXPECT_FALSE(programEnd.ended());
    }
    EXPECT_EQ(install.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuButton, ::testing::ValuesIn(kPresses),
                         [](const auto& info) { return std::string(info.param.control); });

TEST_F(Menu, FormworkButtonIsDisabledAndCannotBePressed)
{
    standInFor(Window::Coffrage);
    forms::Form* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->control(QStringLiteral("CmdChoixCof"))->isEnabled());

    uitest::click(menu, QStringLiteral("CmdChoixCof"));
    uitest::settle();

    EXPECT_EQ(loadedWindows(), QList<Window>{Window::Menu});
}

TEST_F(Menu, AboutThenAPageClosesTheMenuAndLeavesTheAboutBoxOpen)
{
    standInFor(Window::Armature);
    forms::Form* menu = openMenu();
    ASSERT_NE(menu, nullptr);

    uitest::click(menu, QStringLiteral("CmdChoixAbout"));
    uitest::settle();
    EXPECT_EQ(loadedWindows(), (QList<Window>{Window::Menu, Window::About}));

    uitest::click(menu, QStringLiteral("CmdChoixArm"));
    uitest::settle();
    EXPECT_EQ(loadedWindows(), (QList<Window>{Window::About, Window::Armature}));
    EXPECT_TRUE(shell::loadedWindow(Window::About)->isVisible());
    EXPECT_FALSE(programEnd.ended());
}

// ---- Leaving ---------------------------------------------------------------------------

struct Leave {
    const char* label;
    bool aboutOpen;
    bool closeBox; // the title bar's close box, or "Quitter"
    std::optional<Qt::Key> key; // "Quitter" through its key instead of a click
};

// clang-format off
const Leave kLeaves[] = {
    {"quit",                  false, false, std::nullopt},
    {"quit_about_open",       true,  false, std::nullopt},
    {"escape_about_open",     true,  false, Qt::Key_Escape},
    {"close_box",             false, true,  std::nullopt},
    {"close_box_about_open",  true,  true,  std::nullopt},
};
// clang-format on

class MenuLeave : public Menu, public ::testing::WithParamInterface<Leave> {};

// "Quitter" ends the program at once, the About box included; the close box closes the menu
// and the program ends unless the About box is still open. Nothing is ever written.
TEST_P(MenuLeave, EndsTheProgramUnlessTheAboutBoxStaysAfterTheCloseBox)
{
    const Leave& leave = GetParam();
    forms::Form* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const auto before = install.snapshot();
    if (leave.aboutOpen) {
        uitest::click(menu, QStringLiteral("CmdChoixAbout"));
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
    }

    if (leave.closeBox)
        menu->close();
    else if (leave.key)
        uitest::key(menu, *leave.key);
    else
        uitest::click(menu, QStringLiteral("CmdChoixQuitter"));
    uitest::settle();

    const bool aboutStays = leave.closeBox && leave.aboutOpen;
    EXPECT_EQ(loadedWindows(), aboutStays ? QList<Window>{Window::About} : QList<Window>{});
    EXPECT_EQ(programEnd.ended(), !aboutStays);
    EXPECT_EQ(lastWindowClosedCount, leave.closeBox && !leave.aboutOpen ? 1 : 0);
    if (aboutStays) {
        uitest::click(shell::loadedWindow(Window::About), QStringLiteral("cmdOK"));
        uitest::settle();
        EXPECT_TRUE(loadedWindows().isEmpty());
        EXPECT_EQ(lastWindowClosedCount, 1);
        EXPECT_TRUE(programEnd.ended());
    }
    EXPECT_EQ(programEnd.count(), 1);
    EXPECT_EQ(install.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, MenuLeave, ::testing::ValuesIn(kLeaves),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
