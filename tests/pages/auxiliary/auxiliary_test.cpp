/*
 * Drives the ArmAuto, ListeFers and Coffrage pages in a running program and checks how they open,
 * respond and leave. Tests reach a page through its menu button with openFromMenu(), then compare
 * what they see with tables of designed values or with a copy taken beforehand. Two copies do most
 * of the work: state() maps control names to what the user can change, and install.snapshot() is
 * compared before and after to show that using a page changed nothing there. Tests that loop over
 * several pages must call close() between passes, because openFromMenu() expects the page to be
 * the sole loaded window.
 */
#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

#include "forms/controls.h"
#include "forms/twips.h"
#include "pages/auxiliary/auxiliary.h"
#include "support/ui/appsession.h"

namespace {

using shell::Window;

// What a user can change on a page: every text, every check state and the selected tab, by
// control name.
QMap<QString, QString> state(const forms::Form* form)
{
    // Keyed by object name so that two copies can be compared whole with ==, and a test can alter
    // one entry of a copy to say what it expects next. Names must be unique within a form: a
    // second insert under the same name replaces the first.
    QMap<QString, QString> seen;
    // The search is recursive, so controls nested in containers are read too, whether or not they
    // are visible at the moment.
    for (const QWidget* widget : form->findChildren<QWidget*>()) {
        // Check state is written as on or off and the tab as its number, so a form showing tab 2
        // gives SSTab1 the value 2. Plain push buttons are not checkable and leave no entry, so a
        // changed caption would not show in a comparison.
        if (auto* edit = qobject_cast<const QLineEdit*>(widget))
            seen.insert(edit->objectName(), edit->text());
        else if (auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->isCheckable())
            seen.insert(button->objectName(), button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
        else if (auto* tabs = qobject_cast<const forms::TabControl*>(widget))
            seen.insert(tabs->objectName(), QString::number(tabs->tab()));
    }
    return seen;
}

// Fixture for the page tests: it adds the way in through the menu and the way to clear the screen
// to what AppSession provides, such as start(), install, filePicker and prompter.
class AuxiliaryPages : public uitest::AppSession {
protected:
    // Opens the page from its menu button, as a user does. The formwork page's button is
    // disabled in the menu's design: it is enabled here to reach the page through its wiring.
    forms::Form* openFromMenu(Window page)
    {
        forms::Form* menu = start();
        EXPECT_TRUE(menu);
        // A function that returns a value cannot use the ASSERT macros, so failure is reported by
        // EXPECT and a null return. Callers must therefore check the result with ASSERT_TRUE
        // before using it.
        if (!menu)
            return nullptr;
        // Any window other than ArmAuto and ListeFers falls through to the Coffrage button, so a
        // new page needs its own branch here.
        const char* button = page == Window::ArmAuto ? "CmdChoixArmAuto" : page == Window::ListeFers ? "Command1" : "CmdChoixCof";
        if (page == Window::Coffrage)
            menu->control(QStringLiteral("CmdChoixCof"))->setEnabled(true);
        uitest::click(menu, QLatin1String(button));
        uitest::settle();
        // The list must hold the page alone: opening a page unloads the menu, so the menu pointer
        // must not be used beyond this point.
        EXPECT_EQ(loadedWindows(), QList<Window>{page});
        forms::Form* form = shell::loadedWindow(page);
        // If activation fails, the test is marked as failed but the form is still returned; null
        // comes back only when the page was not loaded.
        EXPECT_TRUE(form && uitest::showAndActivate(form));
        return form;
    }

    // Unloads whatever is open, menu and About box included, so that the next start() in a loop
    // begins with no window. Form pointers taken earlier must not be used afterwards.
    void close()
    {
        shell::unloadAll();
        uitest::settle();
    }
};

// ---- Opening -----------------------------------------------------------------------------

struct Design {
    // One row of the opening test: the page and what it must show before anything is touched.
    Window page;
    const char* title;
    int width, height; // client area, twips
    // Object name of the control that has the focus once the page is open.
    const char* focus;
    int tab;           // -1: no tab control
    bool centred;
    // Box name and expected text. Boxes left out of this list are not compared, unlike check boxes
    // and option buttons, which must all agree with the next field.
    std::vector<std::pair<const char*, const char*>> texts;
    std::vector<const char*> checked; // every other check box and option button is not
};

// clang-format off
const Design kDesigns[] = {
    {Window::ArmAuto, "    'Sauve dans le fichier Lisp", 8295, 4335, "Command6", -1, false,
     {{"Text1", "01_01"}, {"Text2", "3.0"}, {"Text3", "2.5"}, {"Text4", "2.5"}, {"Text5", "20"}, {"Text6", ""},
      {"Text7", ""}},
     {"OptionN1", "OptionD10", "OptionE200"}},
    {Window::ListeFers, "Liste de fers", 10125, 5535, "Command1", 2, false,
     {{"Text1", "LST_RECA_PAGE"}, {"Text2", "LST_FERS_PAGE"}, {"Text3", "Liste de fers"}, {"Text4", "LST_TREIL_PAGE"},
      {"Text5", "LST_RECA_ARM"}, {"Text6", "LST_RECA_TREIL"}, {"Text7", "LST_RECA_RIPA"}, {"Text8", "LST_RECA_PASUP"},
      {"Text9", "LST_FERS_LIGNE"}, {"Text10", "LST_FERS_LIGNE_ERR"}, {"Text12", "Liste de fers.dwt"}},
     {"Option3"}},
    {Window::Coffrage, "Coffrage", 7815, 4545, "cmdOK", 4, true,
     {{"Text1", "Text1"}, {"Text2", "Text2"}, {"Text13", "Text13"}, {"Text28", "Text28"}, {"Text29", ""},
      {"Text33", "Text33"}},
     {}},
};
// clang-format on

class PageDesign : public AuxiliaryPages, public ::testing::WithParamInterface<Design> {};

// Compares the freshly opened page with its row of kDesigns, then resizes it. The resizing comes
// last because the size and centring checks need the window untouched.
TEST_P(PageDesign, OpensFromItsMenuButtonInItsDesignStateAndCanBeResized)
{
    const Design& design = GetParam();
    forms::Form* page = openFromMenu(design.page);
    ASSERT_TRUE(page);

    EXPECT_EQ(page->windowTitle(), QString::fromUtf8(design.title));
    EXPECT_EQ(page->size(), QSize(forms::px(design.width), forms::px(design.height)));
    EXPECT_EQ(uitest::focusName(), QLatin1String(design.focus));
    if (design.tab >= 0) {
        EXPECT_EQ(page->get<forms::TabControl>("SSTab1")->tab(), design.tab);
    }
    // The two pages not designed centred open wherever the window system puts a new window.
    EXPECT_EQ(page->testAttribute(Qt::WA_Moved), design.centred);
    // Centring is measured against the whole screen, not the area left free by panels. A distance
    // of 1 allows for halving an odd number of pixels: an offset of (1, 0) passes, (1, 1) adds up
    // to 2 and fails.
    if (design.centred) {
        uitest::settle();
        const QPoint offCentre = page->frameGeometry().center() - page->screen()->geometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 1) << "centred, frame included";
    }

    const QMap<QString, QString> seen = state(page);
    for (const auto& [box, text] : design.texts)
        EXPECT_EQ(seen.value(QLatin1String(box)), QString::fromUtf8(text)) << box;
    // Goes through what the page really has, not through the table, so a button that is on without
    // being listed fails as well. The name prefixes pick out check boxes and option buttons; text
    // boxes and SSTab1 are skipped. Coffrage lists none, so all of its buttons must be off.
    for (auto it = seen.begin(); it != seen.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("Option")) && !it.key().startsWith(QLatin1String("Check")))
            continue;
        const bool expected = std::find_if(design.checked.begin(), design.checked.end(), [&](const char* name) {
                                  return it.key() == QLatin1String(name);
                              }) != design.checked.end();
        EXPECT_EQ(it.value(), expected ? QStringLiteral("on") : QStringLiteral("off")) << qPrintable(it.key());
    }

    // A sizable border: minimise and maximise buttons, and the window follows a resize.
    EXPECT_TRUE(page->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(page->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Both resizes start from the designed size, one larger and one smaller. The smaller one shows
    // that the designed size is not also the minimum.
    const QSize designed = page->size();
    page->resize(designed + QSize(120, 80));
    uitest::settle();
    EXPECT_EQ(page->size(), designed + QSize(120, 80));
    page->resize(designed - QSize(100, 100));
    uitest::settle();
    EXPECT_EQ(page->size(), designed - QSize(100, 100));
}

// The printed window name becomes the last part of the test name, so it must be unique and made of
// letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Pages, PageDesign, ::testing::ValuesIn(kDesigns), [](const auto& info) {
    std::ostringstream name;
    shell::PrintTo(info.param.page, &name);
    return name.str();
});

// Walks the menu and then the page with the keyboard alone. Only the starting point, the focus on
// CmdChoixQuitter, is set by code.
TEST_F(AuxiliaryPages, TheKeyboardReachesTheUnseenMenuButtonsAndThePagesFocusOrder)
{
    struct Path {
        // Tab presses needed to get from CmdChoixQuitter to the button below.
        int tabsFromQuit;
        const char* button;
        Window page;
        std::vector<const char*> focusOrder; // from the first focus on
    };
    // clang-format off
    const Path paths[] = {
        {1, "Command1", Window::ListeFers, {"Command1", "Command2", "Command3", "Command4", "SSTab1", "Text3", "Check1"}},
        {2, "CmdChoixArmAuto", Window::ArmAuto, {"Command6", "Command7", "Command1", "Command2", "Command3", "Command4"}},
    };
    // clang-format on
    for (const Path& path : paths) {
        forms::Form* menu = start();
        ASSERT_TRUE(menu && uitest::showAndActivate(menu));
        menu->control(QStringLiteral("CmdChoixQuitter"))->setFocus();
        uitest::tab(menu, path.tabsFromQuit);
        ASSERT_EQ(uitest::focusName(), QLatin1String(path.button));
        // Space presses the button that has the focus, which the check just above has made sure is
        // the right one.
        uitest::key(menu, Qt::Key_Space);
        uitest::settle();
        ASSERT_EQ(loadedWindows(), QList<Window>{path.page});
        forms::Form* page = shell::loadedWindow(path.page);
        ASSERT_TRUE(uitest::showAndActivate(page));
        // The first name is read before any Tab, hence the loop from 1: the seven names of the
        // ListeFers row take six Tab presses.
        QStringList reached{uitest::focusName()};
        for (std::size_t i = 1; i < path.focusOrder.size(); ++i) {
            uitest::tab(page);
            reached << uitest::focusName();
        }
        QStringList expected;
        for (const char* name : path.focusOrder)
            expected << QLatin1String(name);
        // Whole lists are compared, so a failure prints the full order reached and not just the
        // first wrong control.
        EXPECT_EQ(reached, expected);
        close();
    }
}

// Starting with one of these words must leave the menu as the sole window, just as if the word
// opened nothing.
TEST_F(AuxiliaryPages, NoPageWordOpensThem)
{
    for (const char* word : {"VArmAuto", "VListe", "VCoffrage", "VCof"}) {
        start({QLatin1String(word)});
        EXPECT_EQ(loadedWindows(), QList<Window>{Window::Menu}) << word;
        close();
    }
}

// ---- Automatic reinforcement -------------------------------------------------------------

TEST_F(AuxiliaryPages, SchemeButtonsPutTheirCodeIntoTheSchemeCodeBoxAndNothingElse)
{
    // In this order each click changes the box: it opens with 01_01, so Command3 comes first with
    // 03_01, and no code equals the one before it. Starting with Command1 would prove nothing,
    // since its code is already there.
    const std::pair<const char*, const char*> schemes[] = {
        {"Command3", "03_01"}, {"Command1", "01_01"}, {"Command2", "02_01"}, {"Command4", "04_01"}, {"Command5", "01_07"}};
    forms::Form* page = openFromMenu(Window::ArmAuto);
    ASSERT_TRUE(page);
    const auto before = install.snapshot();
    // Carried from click to click with only Text1 altered, so a button that touched any other box,
    // choice or tab would fail the comparison.
    QMap<QString, QString> expected = state(page);
    for (const auto& [button, code] : schemes) {
        uitest::click(page, QLatin1String(button));
        expected[QStringLiteral("Text1")] = QLatin1String(code);
        EXPECT_EQ(state(page), expected) << button;
    }
    EXPECT_EQ(page->get<QLineEdit>("Text2")->text(), QStringLiteral("3.0"));

    // The sketch is the button's face: a click on it, through the window, presses the button.
    QWidget* sketch = page->control(QStringLiteral("Picture2"));
    // Sent to the window at the sketch's position, so Qt itself finds the widget under the
    // pointer. The box holds 01_07 from the last click of the loop, so 02_01 can only come from
    // this one.
    QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, sketch->mapTo(page, sketch->rect().center()));
    EXPECT_EQ(page->get<QLineEdit>("Text1")->text(), QStringLiteral("02_01"));
    // A designed caption stays the button's caption; only the sketch is seen.
    EXPECT_EQ(page->get<QPushButton>("Command2")->text(), QStringLiteral("Command1"));

    EXPECT_EQ(install.snapshot(), before);
    EXPECT_FALSE(programEnd.ended());
}

TEST_F(AuxiliaryPages, ApplyMirrorAndTheChoicesChangeOnlyTheirOwnState)
{
    forms::Form* page = openFromMenu(Window::ArmAuto);
    ASSERT_TRUE(page);
    const auto before = install.snapshot();
    // First the designed state, later altered by hand to what the clicks should give.
    QMap<QString, QString> expected = state(page);

    uitest::click(page, QStringLiteral("Command7")); // "Appliquer"
    EXPECT_EQ(state(page), expected);

    // The mirror check box and one option from each of the three groups, none of them on by
    // design.
    for (const char* choice : {"Check1", "OptionN3", "OptionD26", "OptionE125"})
        uitest::click(page, QLatin1String(choice));
    expected[QStringLiteral("Check1")] = expected[QStringLiteral("OptionN3")] = expected[QStringLiteral("OptionD26")] =
        expected[QStringLiteral("OptionE125")] = QStringLiteral("on");
    // Options exclude each other within their own group only: choosing OptionN3 turns OptionN1 off
    // but leaves the OptionD and OptionE groups alone. The three turned off here are those
    // kDesigns lists as on.
    expected[QStringLiteral("OptionN1")] = expected[QStringLiteral("OptionD10")] = expected[QStringLiteral("OptionE200")] =
        QStringLiteral("off");
    EXPECT_EQ(state(page), expected);
    // Pressed again now that the choices differ from the design, since the first press only
    // covered the untouched page.
    uitest::click(page, QStringLiteral("Command7"));
    EXPECT_EQ(state(page), expected);

    EXPECT_EQ(loadedWindows(), QList<Window>{Window::ArmAuto});
    EXPECT_EQ(install.snapshot(), before);
    EXPECT_FALSE(programEnd.ended());
}

// ---- Bar-list templates --------------------------------------------------------------------

TEST_F(AuxiliaryPages, BarListOkAndTheOtherTemplateButtonsDoNothing)
{
    forms::Form* page = openFromMenu(Window::ListeFers);
    ASSERT_TRUE(page);
    const auto before = install.snapshot();
    const QMap<QString, QString> designed = state(page);
    page->get<forms::TabControl>("SSTab1")->setTab(0);
    for (const char* button : {"Command3", "Command6", "Command7", "Command8", "Command9", "Command10", "Command11",
                               "Command12", "Command13"})
        uitest::click(page, QLatin1String(button));
    // The selected tab is part of state(), and the page opens on tab 2. Without going back from
    // tab 0, the comparison below would fail on SSTab1 alone.
    page->get<forms::TabControl>("SSTab1")->setTab(2);

    EXPECT_EQ(state(page), designed);
    EXPECT_EQ(loadedWindows(), QList<Window>{Window::ListeFers});
    // Neither a file dialog nor a message may have appeared, which sets these buttons apart from
    // Command5 in the next test.
    EXPECT_TRUE(filePicker.requests().isEmpty());
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(install.snapshot(), before);
    EXPECT_FALSE(programEnd.ended());
}

TEST_F(AuxiliaryPages, SummaryTemplateButtonShowsTheDialogThenThePickedFileAndKeepsEveryBox)
{
    forms::Form* page = openFromMenu(Window::ListeFers);
    ASSERT_TRUE(page);
    const auto before = install.snapshot();
    const QMap<QString, QString> designed = state(page);
    page->get<forms::TabControl>("SSTab1")->setTab(0);

    // The answer is set before the click because the dialog is asked for during it. The accented
    // letter must come through to the message unchanged.
    filePicker.answer(QStringLiteral("C:\\Gabarits\\Récap A.dwg"));
    uitest::click(page, QStringLiteral("Command5"));
    filePicker.answer(QString()); // cancelled: the dialog still holds the last name
    uitest::click(page, QStringLiteral("Command5"));

    // Two clicks give two dialogs and two messages. Both messages name the same file: the
    // cancelled dialog does not suppress the second message, which repeats the earlier choice.
    ASSERT_EQ(filePicker.requests().size(), 2);
    EXPECT_EQ(filePicker.requests()[0].title, QStringLiteral("Coix du fichiers gabarit pages de la liste - Récapitulation"));
    EXPECT_EQ(filePicker.requests()[0].filter, QStringLiteral("Textes (*.DWG)|*.dwg|Tous (*.*)|*.*"));
    ASSERT_EQ(prompter.messages().size(), 2);
    for (const auto& message : prompter.messages()) {
        EXPECT_FALSE(message.question);
        EXPECT_EQ(message.title, QStringLiteral("Sélecteur de fichiers"));
        EXPECT_EQ(message.text, QStringLiteral("Vous avez choisi : C:\\Gabarits\\Récap A.dwg"));
    }
    page->get<forms::TabControl>("SSTab1")->setTab(2);
    EXPECT_EQ(state(page), designed);
    EXPECT_EQ(install.snapshot(), before);
}

TEST_F(AuxiliaryPages, BarListReopenedFromTheMenuShowsItsDesignStateAgain)
{
    forms::Form* page = openFromMenu(Window::ListeFers);
    ASSERT_TRUE(page);
    const QMap<QString, QString> designed = state(page);
    // One change of each kind state() records: a text, a check box, an option, the selected tab,
    // and then a text changed while tab 0 is selected.
    page->get<QLineEdit>("Text3")->setText(QStringLiteral("Ma liste"));
    uitest::click(page, QStringLiteral("Check1"));
    uitest::click(page, QStringLiteral("Option4"));
    page->get<forms::TabControl>("SSTab1")->setTab(0);
    page->get<QLineEdit>("Text1")->setText(QStringLiteral("AUTRE"));
    // Makes sure the changes took hold; otherwise the final comparison would pass even if nothing
    // had been reset.
    ASSERT_NE(state(page), designed);

    uitest::click(page, QStringLiteral("Command1")); // "Choisir"
    uitest::settle();
    ASSERT_EQ(loadedWindows(), QList<Window>{Window::Menu});
    // The menu's Command1, not the page's button of the same name pressed above. The old page is
    // unloaded by now, so the form is looked up afresh for the last check.
    uitest::click(shell::loadedWindow(Window::Menu), QStringLiteral("Command1"));
    uitest::settle();
    ASSERT_EQ(loadedWindows(), QList<Window>{Window::ListeFers});
    EXPECT_EQ(state(shell::loadedWindow(Window::ListeFers)), designed);
}

// ---- The buttons that leave, on every page ----------------------------------------------

struct Leave {
    // Used as the test name, so each must be unique and hold only letters, digits and underscores.
    const char* label;
    Window page;
    // Null in the rows that press a key, where it is not read.
    const char* control;
    std::optional<Qt::Key> key; // pressed instead of a click
    // What must be left afterwards: no window and the program ended, the menu alone, or the About
    // box with the page still loaded.
    enum { Ends, Menu, About } result;
};

// clang-format off
const Leave kLeaves[] = {
    {"armauto_sortir", Window::ArmAuto, "Command6", std::nullopt, Leave::Ends},
    {"listefers_annuler", Window::ListeFers, "Command4", std::nullopt, Leave::Ends},
    {"listefers_choisir", Window::ListeFers, "Command1", std::nullopt, Leave::Menu},
    {"listefers_apropos", Window::ListeFers, "Command2", std::nullopt, Leave::About},
    {"coffrage_ok", Window::Coffrage, "cmdOK", std::nullopt, Leave::Ends},
    {"coffrage_annuler", Window::Coffrage, "CmdCancel", std::nullopt, Leave::Ends},
    {"coffrage_escape", Window::Coffrage, nullptr, Qt::Key_Escape, Leave::Ends},
    {"coffrage_space_on_ok", Window::Coffrage, nullptr, Qt::Key_Space, Leave::Ends},
    {"coffrage_choisir", Window::Coffrage, "Command1", std::nullopt, Leave::Menu},
    {"coffrage_apropos", Window::Coffrage, "cmdAbout", std::nullopt, Leave::About},
};
// clang-format on

class LeavingButton : public AuxiliaryPages, public ::testing::WithParamInterface<Leave> {};

// Runs each row of kLeaves on a freshly opened page and checks both the windows left and whether
// the program ended.
TEST_P(LeavingButton, DoesWhatItSaysAndWritesNothing)
{
    const Leave& leave = GetParam();
    forms::Form* page = openFromMenu(leave.page);
    ASSERT_TRUE(page);
    const auto before = install.snapshot();
    // A key goes to whatever has the focus. On Coffrage that is cmdOK at opening, as kDesigns
    // states, so the Space row presses OK without naming it.
    if (leave.key)
        uitest::key(page, *leave.key);
    else
        uitest::click(page, QLatin1String(leave.control));
    uitest::settle();

    switch (leave.result) {
    case Leave::Ends:
        // Exactly once: a button that ended the program twice over would fail here.
        EXPECT_EQ(programEnd.count(), 1);
        EXPECT_EQ(loadedWindows(), QList<Window>{});
        break;
    case Leave::Menu:
        EXPECT_FALSE(programEnd.ended());
        EXPECT_EQ(loadedWindows(), QList<Window>{Window::Menu});
        break;
    case Leave::About:
        EXPECT_FALSE(programEnd.ended());
        // The order counts in this comparison: the About box is listed before the page.
        EXPECT_EQ(loadedWindows(), (QList<Window>{Window::About, leave.page}));
        break;
    }
    EXPECT_EQ(install.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeavingButton, ::testing::ValuesIn(kLeaves),
                         [](const auto& info) { return std::string(info.param.label); });

// Closes each page as a window, not through one of its buttons, with the About box shut and then
// open.
class CloseBox : public AuxiliaryPages, public ::testing::WithParamInterface<Window> {};

TEST_P(CloseBox, UnloadsThePageAndTheProgramEndsUnlessTheAboutBoxIsOpen)
{
    const Window pageWindow = GetParam();
    for (bool aboutOpen : {false, true}) {
        forms::Form* page = openFromMenu(pageWindow);
        ASSERT_TRUE(page);
        const auto before = install.snapshot();
        if (aboutOpen)
            shell::ShowAboutBox();
        // The counter is not reset between passes, so each pass measures the difference: one more
        // when the page was the last window, none when the About box remains.
        const int ends = lastWindowClosedCount;
        // The widget's own close(), as its title bar would call it; the fixture's close() at the
        // end of the pass then unloads what is left, such as the About box.
        page->close();
        uitest::settle();
        EXPECT_EQ(loadedWindows(), aboutOpen ? QList<Window>{Window::About} : QList<Window>{});
        EXPECT_EQ(lastWindowClosedCount, ends + (aboutOpen ? 0 : 1));
        EXPECT_EQ(install.snapshot(), before);
        close();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, CloseBox, ::testing::Values(Window::ArmAuto, Window::ListeFers, Window::Coffrage));

// ---- Window icons ------------------------------------------------------------------------

TEST_F(AuxiliaryPages, WindowsDesignedWithAnIconShowOneAndTheOthersNone)
{
    const Window withIcon[] = {Window::Armature, Window::General, Window::Metal,
                               Window::Treillis, Window::Tosk,    Window::Coffrage};
    const Window withoutIcon[] = {Window::Menu, Window::About, Window::ArmAuto, Window::ListeFers};
    // Starts the program and clears away its menu, so the windows below are shown directly,
    // including those that have no menu button used in these tests.
    start();
    close();
    for (Window window : withIcon) {
        standInFor(window); // a page not built yet still gets its icon
        forms::Form* form = shell::showWindow(window);
        ASSERT_TRUE(form);
        uitest::settle(); // drawn once the window is on the screen
        const QPixmap icon = form->windowIcon().pixmap(16, 16);
        ASSERT_FALSE(icon.isNull()) << ::testing::PrintToString(window);
        // Drawn, not blank: the picture has more than one colour.
        const QImage image = icon.toImage();
        // A set keeps each colour once. At least three are asked for, so one flat shape on a plain
        // or transparent ground, which makes two, is not enough.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_GE(colours.size(), 3) << ::testing::PrintToString(window);
        close();
    }
    for (Window window : withoutIcon) {
        forms::Form* form = shell::showWindow(window);
        ASSERT_TRUE(form);
        // Qt falls back on the application's icon when a window has none of its own, so this also
        // requires that no application icon is set.
        EXPECT_TRUE(form->windowIcon().isNull()) << ::testing::PrintToString(window);
        close();
    }
}

// ---- Pictures and screenshots -------------------------------------------------------------

TEST_F(AuxiliaryPages, EveryPictureIsDrawnAndEveryTabCanBeSeen)
{
    for (Window pageWindow : {Window::ArmAuto, Window::ListeFers, Window::Coffrage}) {
        forms::Form* page = openFromMenu(pageWindow);
        ASSERT_TRUE(page);
        std::ostringstream name;
        shell::PrintTo(pageWindow, &name);
        const QString prefix = QString::fromStdString(name.str()).toLower();
        // Every picture box draws something other than its background, but for the nine
        // designed empty.
        for (auto* image : page->findChildren<forms::ImageBox*>()) {
            const QImage drawn = image->grab().toImage();
            QSet<QRgb> colours;
            // The outermost pixel on each side is left out, so a frame around an empty box does
            // not count as a drawn picture.
            for (int y = 1; y < drawn.height() - 1; ++y)
                for (int x = 1; x < drawn.width() - 1; ++x)
                    colours.insert(drawn.pixel(x, y));
            // Skips the five letters of Image and reads the number before any underscore:
            // Image12_3 gives 12. A name without a number there gives 0, which is outside the
            // blank range.
            const int pair = image->objectName().mid(5).section(QLatin1Char('_'), 0, 0).toInt();
            const bool blank = pageWindow == Window::Coffrage && pair >= 9 && pair <= 17;
            // Works in both directions: a picture box must show more than one colour, and one
            // designed empty must show no more than one.
            EXPECT_EQ(colours.size() > 1, !blank) << qPrintable(image->objectName());
        }
        auto* tabs = page->findChild<forms::TabControl*>(QStringLiteral("SSTab1"));
        // ArmAuto has no tab control, so tabs is null and the loop runs once for the page as a
        // whole.
        for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
            if (tabs)
                tabs->setTab(tab);
            // One picture per tab, the name ending in the tab number, such as _tab2, so that they
            // do not overwrite each other. Captions are checked on the tab being shown, which is
            // why this stays inside the loop.
            uitest::screenshot(page, tabs ? QStringLiteral("%1_tab%2").arg(prefix).arg(tab) : prefix);
            EXPECT_EQ(uitest::cutCaptions(page), QStringList()) << qPrintable(prefix) << tab;
        }
        // Needed before the next openFromMenu(); page, tabs and the picture boxes are not used
        // after it.
        close();
    }
}

} // namespace
