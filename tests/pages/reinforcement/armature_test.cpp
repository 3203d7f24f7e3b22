/*
 * Drives the reinforcement page end to end: a test prepares the stored settings, opens the window,
 * acts on its controls by name, and reads back what the page shows or what OK writes. Settings
 * come in through var.ini, pass through the controls, and go out to both the LISP file and
 * var.ini, which are compared with golden files or with single expected lines. The session's
 * install folder, file picker, prompter and program-end counter record the effects. A test that
 * depends on decimal signs sets the default locale before opening the page, and the fixture puts
 * the locale back afterwards.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/controls.h"
#include "forms/qtprompter.h"
#include "pages/reinforcement/armature.h"
#include "pages/template/fromtables.h"
#include "pages/template/lists.h"
#include "pages/template/pickers.h"
#include "support/golden.h"
#include "support/ui/appsession.h"

namespace {

using reinforcement::CArmatureForm;

// Fixture for the page's tests: it adds locale control, control lookups by name and the logo
// dialog round trip to the common session.
class ArmaturePage : public uitest::AppSession {
protected:
    // Without an argument a null string is passed on. The hand-written var.ini test relies on this
    // leaving the file it has just put in place, so only pass text when the test wants to supply
    // the settings itself.
    CArmatureForm* open(const std::optional<QString>& varIni = std::nullopt)
    {
        return openPage<CArmatureForm>("VArm", varIni.value_or(QString()));
    }
    // Pins the regional settings for the test: decimal defaults are shown, and saved, in them.
    void useLocale(QLocale::Language language, QLocale::Territory territory)
    {
        // The default locale is global to the process and is picked up by QLocale objects
        // constructed afterwards, so this has to run before the page is opened.
        QLocale::setDefault(QLocale(language, territory));
    }
    void TearDown() override
    {
        // Restored before the base teardown so that a locale pinned by one test does not reach the
        // next.
        QLocale::setDefault(m_regional);
        uitest::AppSession::TearDown();
    }
    QString lsp() const { return QStringLiteral("Variables/demo/VAR_ARM.LSP"); }

    // Lets one list of names mix radio buttons and check boxes: the cast yields null for anything
    // but a radio button, and the name is then looked up as a check box.
    static bool checked(CArmatureForm* p, const char* name)
    {
        if (auto* option = qobject_cast<QRadioButton*>(p->control(name)))
            return option->isChecked();
        return p->get<QCheckBox>(name)->isChecked();
    }
    static QString text(CArmatureForm* p, const char* name) { return p->get<QLineEdit>(name)->text(); }

    // Clicks the logo field's "..." with the toolkit's own dialog, which act answers as the
    // user does; returns the folder the dialog opened in.
    QString pickLogo(CArmatureForm* p, const std::function<void(QFileDialog*)>& act)
    {
        // Lives only for this call, which is why the session's own picker has to be set back
        // before returning: the platform holds a pointer to this local.
        forms::QtFilePicker dialogs;
        platform::setFilePicker(&dialogs);
        p->tabControl()->setTab(8);
        QString openedIn;
        // Registered before the click that brings up the dialog. It captures locals by reference,
        // so it must have run by the time pickLogo returns.
        uitest::onNextFileDialog([&](QFileDialog* dialog) {
            // Read before act, which may move to another folder or close the dialog. If no dialog
            // ever appears, the returned string stays empty.
            openedIn = dialog->directory().absolutePath();
            act(dialog);
        });
        uitest::click(p, "Command4");
        platform::setFilePicker(&filePicker);
        return openedIn;
    }
    // The files OK wrote are the defaults' but for the logo's name.
    void expectDefaultsSavedWithLogo(const QString& logo)
    {
        // The same replacement is applied to both golden files, since the logo's key carries the
        // same name in the LISP file and in var.ini.
        const std::vector<std::pair<const char*, QString>> changed{{"x_nom_logo", logo}};
        EXPECT_TRUE(testsupport::sameBytes(install.read(lsp()), golden::withValues("reinforcement", "defaults.lsp", changed)));
        EXPECT_TRUE(testsupport::sameBytes(install.read(install.varIni()),
                                           golden::withValues("reinforcement", "defaults_var.ini", changed)));
    }

private:
    // Constructed with the fixture, before a test body can call useLocale, so it holds the default
    // that was in force beforehand.
    QLocale m_regional;
};

// Covers the whole default path: the initial state of the controls first, then the two saved files
// byte for byte.
TEST_F(ArmaturePage, OpensWithTheDefaultsAndSavesThemByteForByte)
{
    useLocale(QLocale::French, QLocale::France);
    auto* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tabControl()->tab(), 0);
    // The distance adds the horizontal and vertical offsets. One pixel off on each axis gives 2
    // and still passes, which leaves room for the rounding of halved sizes.
    const QPoint offCentre = page->frameGeometry().center() - page->screen()->geometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "the window opens at the centre of the screen";
    for (const char* on : {"Option5", "Option12", "Option21", "Option1", "Option3", "Option9", "Check7", "Check2",
                           "Check1", "Check6"})
        EXPECT_TRUE(checked(page, on)) << on;
    for (const char* off : {"Option6", "Option13", "Option14", "Option22", "Option2", "Option4", "Option10",
                            "Option11", "Check5", "Check8", "Check9", "Check3", "Check4"})
        EXPECT_FALSE(checked(page, off)) << off;
    EXPECT_EQ(page->get<QLabel>("Label21")->text(), QStringLiteral("Nappe II"));
    EXPECT_EQ(page->get<QComboBox>("Combo1")->currentText(), QStringLiteral("Gc2"));
    // An image choice is a pair of controls, \"name(0)\" for the selected look and \"name(1)\" for
    // the other, so it is asked for by the bare name. One image is expected in each of the groups
    // 16-17, 1-6, 7-9, 10-12 and 13-15.
    for (const char* chosen : {"Image16", "Image3", "Image7", "Image10", "Image14"})
        EXPECT_TRUE(page::isPairChosen(*page, chosen)) << chosen;
    for (const char* other : {"Image17", "Image1", "Image2", "Image4", "Image5", "Image6", "Image8", "Image9",
                              "Image11", "Image12", "Image13", "Image15"})
        EXPECT_FALSE(page::isPairChosen(*page, other)) << other;
    EXPECT_FALSE(page->control("Text14")->isHidden());
    EXPECT_EQ(page::listEntries(page->get<QComboBox>("LstModif1")).size(), 17);
    EXPECT_EQ(page->get<QComboBox>("LstModif1")->currentText(), QStringLiteral("Attentes"));
    EXPECT_EQ(page::listEntries(page->get<QComboBox>("LstModif2")),
              (QStringList{"5", "10", "15", "20", "25", "30", "40", "50"}));
    // Shown with a comma because the French locale was set before opening; with another locale
    // these texts would differ.
    const std::pair<const char*, const char*> decimals[] = {
        {"Text3", "2,5"}, {"Text10", "1,5"}, {"Text15", "2,8"}, {"Text14", "0,2"}, {"Text18", "2,5"}, {"Text20", "1,8"}};
    for (const auto& [field, shown] : decimals)
        EXPECT_EQ(text(page, field), QString::fromLatin1(shown)) << field;

    // Taken from the open page before OK ends the program. The count of line ends in the saved
    // file must equal it, so a setting that is dropped or written twice shows up even before the
    // golden comparison.
    const int lines = fromtables::lspLines(*page);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_EQ(written.count("\r\n"), lines);
    golden::expectEqual(written, "reinforcement", "defaults.lsp");
    golden::expectEqual(install.read(install.varIni()), "reinforcement", "defaults_var.ini");
}

// ---- The load step's tests, one stored value at a time ---------------------------------

struct LoadCase {
    // Several keys may be given, separated by a newline; the group header is added when the case
    // is opened.
    const char* stored; // Var_arm lines
    // Names that must be chosen after loading. Those starting with \"Image\" are tested as pairs,
    // the others as radio buttons or check boxes.
    std::vector<const char*> on;
    // Names that must not be chosen. An empty list on either side simply checks nothing there.
    std::vector<const char*> off;
};

// The cases pin how tolerant each key's matching is. For example \"inACTIF\" still selects
// Option2, so case does not matter for deslim, while \"Oui\" matches neither code and leaves both
// options off. An image code outside its range, such as x_typ_fl=7, leaves both looks of every
// pair visible, and all six then count as chosen.
TEST_F(ArmaturePage, EachStoredValueChoosesItsOptionOrKeepsTheDesignChoice)
{
    // clang-format off
    const LoadCase cases[] = {
        {"laye=inf", {"Option21"}, {"Option22"}},
        {"laye=Inférieure", {"Option22"}, {"Option21"}},
        {"deslim=Inactif", {"Option2"}, {"Option1"}},
        {"deslim=inACTIF", {"Option2"}, {"Option1"}},
        {"deslim=Oui", {}, {"Option1", "Option2"}},
        {"x_empl_bchamp=p", {"Option12"}, {"Option13", "Option14"}},
        {"x_empl_bchamp=G", {"Option14"}, {"Option12", "Option13"}},
        {"margepageslistefers=18", {}, {"Option3", "Option4"}},
        {"margepageslistefers=20", {"Option4"}, {"Option3"}},
        {"x_aff_arc=00", {"Option9"}, {"Option10", "Option11"}},
        {"x_aff_arc=2", {"Option11"}, {"Option9", "Option10"}},
        {"choi_mod_num=00", {"Image16"}, {"Image17"}},
        {"choi_mod_num=abc", {"Image17"}, {"Image16"}},
        {"alpha_napbar=2", {"Option6"}, {"Option5"}},
        {"arond_arm=0\nx_rech_nopos=abc", {"Check2"}, {"Check7"}},
        {"x_typ_fl=7", {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6"}, {}},
        {"x_typ_fl=5", {"Image5"}, {"Image1", "Image2", "Image3", "Image4", "Image6"}},
        {"x_typ_ma=1", {"Image9"}, {"Image7", "Image8"}},
        {"x_typ_ac=0", {"Image10", "Image11", "Image12"}, {}},
    };
    // clang-format on
    for (const LoadCase& c : cases) {
        // Converted from UTF-8 because a stored value may hold accented letters, as in
        // \"Inférieure\".
        auto* page = open(QStringLiteral("[Var_arm]\n") + QString::fromUtf8(c.stored) + QLatin1Char('\n'));
        ASSERT_TRUE(page) << c.stored;
        // Captures page by reference and is rebuilt in each round, so it always asks the window
        // opened for the current case.
        const auto chosen = [&](const char* name) {
            return QByteArray(name).startsWith("Image") ? page::isPairChosen(*page, QLatin1String(name)) : checked(page, name);
        };
        for (const char* name : c.on)
            EXPECT_TRUE(chosen(name)) << c.stored << ": " << name;
        for (const char* name : c.off)
            EXPECT_FALSE(chosen(name)) << c.stored << ": " << name;
        // Closes the window and lets pending events run, so that the next case loads its own
        // var.ini into a new page.
        shell::unloadAll();
        uitest::settle();
    }
}

// Follows stored values to the things derived from them: the preview's parts, the label texts, the
// combo's selection and the list entries.
TEST_F(ArmaturePage, PreviewsLayerLabelsTextStyleAndListsFollowTheStoredValues)
{
    auto* page = open(QStringLiteral("[Var_arm]\nx_typ_fl=5\nx_typ_ma=1\nalpha_napbar=0\nx_style_chtxt_arm=gc10\n"
                                     "lst_eca_a=5;10;\nPath_barre=D:\\Barres\n"));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->control("Line6(0)")->isHidden()) << "style 5 closes the head";
    EXPECT_TRUE(page->control("Line1(0)")->isHidden()) << "and does not fill it";
    for (const char* markPart : {"Line6(1)", "Text9", "Text11"})
        EXPECT_TRUE(page->control(markPart)->isHidden()) << markPart;
    EXPECT_TRUE(page->control("Text14")->isHidden());
    EXPECT_FALSE(page->control("Shape6")->isHidden());
    EXPECT_EQ(page->get<QLabel>("Label20")->text(), QStringLiteral("Nappe 1 - couleur"));
    // The stored \"gc10\" selects the entry \"Gc10\": the match ignores case, and the combo shows
    // the entry's own spelling.
    EXPECT_EQ(page->get<QComboBox>("Combo1")->currentText(), QStringLiteral("Gc10"));
    // The list is split at each semicolon, so the one that ends \"5;10;\" yields a third, empty
    // entry.
    EXPECT_EQ(page::listEntries(page->get<QComboBox>("LstModif2")), (QStringList{"5", "10", ""}));
    EXPECT_EQ(page->get<QLabel>("Label14")->text(), QStringLiteral("D:\\Barres"));

    page->tabControl()->setTab(7); // the tab's legends caption the layer labels whatever the numbering
    EXPECT_EQ(page->get<QLabel>("Label20")->text(), QStringLiteral("Nappe I - couleur"));
    EXPECT_EQ(page->get<QGroupBox>("Frame13")->title(), QStringLiteral("Zones armées"));
}

// A stored style that is not among the combo's entries selects nothing. Saving then writes the
// empty selection, so the stored \"Romans\" is not carried through.
TEST_F(ArmaturePage, AnUnknownTextStyleLeavesTheComboEmptyAndSavesAnEmptyText)
{
    auto* page = open(QStringLiteral("[Var_arm]\nx_style_chtxt_arm=Romans\n"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->get<QComboBox>("Combo1")->currentText(), QString());
    uitest::click(page, "cmdOK");
    EXPECT_TRUE(install.read(lsp()).contains(
        "(setq x_style_chtxt_arm \"\") ;Style de texte des informations dans les champs de pose\r\n"));
    EXPECT_TRUE(install.read(install.varIni()).contains("x_style_chtxt_arm=\r\n"));
}

// Pins state shared between two buttons: a name picked through Command4 is still reported by
// Command1 when its own dialog is cancelled afterwards.
TEST_F(ArmaturePage, FileButtonsShareOneDialogThatRemembersTheLastName)
{
    auto* page = open();
    ASSERT_TRUE(page);
    filePicker.answer(QString()); // "Parcourir..." cancelled before any pick
    // Clicked through the button object, since Command1 lies outside the window where a mouse
    // click cannot land.
    page->get<QPushButton>("Command1")->click();
    filePicker.answer(QStringLiteral("/modeles/logo.dwg"));
    uitest::click(page, "Command4");
    filePicker.answer(QString());
    page->get<QPushButton>("Command1")->click();
    // Both messages come from Command1; the pick through Command4 fills Text39 without a message.
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages()[0].title, QStringLiteral("Sélecteur de fichiers"));
    EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("Vous avez choisi : "));
    EXPECT_EQ(prompter.messages()[1].text, QStringLiteral("Vous avez choisi : /modeles/logo.dwg"));
    EXPECT_EQ(text(page, "Text39"), QStringLiteral("/modeles/logo.dwg"));
    ASSERT_EQ(filePicker.requests().size(), 3);
    EXPECT_EQ(filePicker.requests()[0].title, QStringLiteral("Choix du répertoire des modèles de barre"));
    EXPECT_EQ(filePicker.requests()[0].filter, QStringLiteral("Textes (*.TXT)|*.txt|Tous (*.*)|*.*"));
    // Request 1 is the one made by Command4: it starts in the home folder and proposes the field's
    // initial bare name.
    EXPECT_EQ(filePicker.requests()[1].folder, QDir::homePath());
    EXPECT_EQ(filePicker.requests()[1].name, QStringLiteral("Lst_Logo_PelVOR.dwg"));
}

// The toolkit's dialog, opened at home on the logo field's bare name, where a file of that
// name is: choosing it with "Ouvrir", or typing its full path, puts its path into the field,
// and OK saves that path.
TEST_F(ArmaturePage, AFileOfTheFieldsNameChosenInTheDialogIsKeptAndSaved)
{
    useLocale(QLocale::French, QLocale::France);
    testsupport::TempFolder home;
    home.write(QStringLiteral("Lst_Logo_PelVOR.dwg"), "logo");
    // Declared after the folder, so the variable is restored before the folder it names is
    // removed. On Unix, QDir::homePath() reads HOME.
    const testsupport::ScopedEnv homeVariable("HOME", home.path());
    const QString logo = home.native(QStringLiteral("Lst_Logo_PelVOR.dwg"));
    // Both ways must give the same result, the full native path in the field, although only the
    // second one types it.
    const std::function<void(QFileDialog*)> ways[] = {
        [](QFileDialog* dialog) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            // An ASSERT inside a lambda leaves only the lambda; the test itself goes on to the
            // checks after pickLogo.
            ASSERT_TRUE(buttons);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        },
        [&](QFileDialog* dialog) {
            // Relies on the name box having the focus when the dialog opens. Ctrl+A selects the
            // proposed name so that the typed path replaces it.
            QWidget* nameBox = dialog->focusWidget();
            QTest::keyClick(nameBox, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(nameBox, logo);
            QTest::keyClick(nameBox, Qt::Key_Return);
        },
    };
    for (const auto& way : ways) {
        // The first round's OK saves the full path as the logo. Without this removal the second
        // round would start from that path instead of the default bare name.
        install.remove(install.varIni());
        auto* page = open();
        ASSERT_TRUE(page);
        EXPECT_EQ(pickLogo(page, way), home.path());
        EXPECT_EQ(text(page, "Text39"), logo);
        // The counter keeps running across rounds, so the end is measured against its value before
        // the click; ended() alone could still be true from the round before.
        const int ends = programEnd.count();
        uitest::click(page, "cmdOK");
        ASSERT_EQ(programEnd.count(), ends + 1);
        expectDefaultsSavedWithLogo(logo);
    }
}

// With a home folder that is not there, the dialog opens elsewhere (the current folder, or the
// last one it showed): confirmed as it opened, with no file of the field's name where it
// opened, it gives the field back unchanged, and OK saves the bare name.
TEST_F(ArmaturePage, ADialogConfirmedWhereItOpenedWithoutTheFieldsFileKeepsTheField)
{
    useLocale(QLocale::French, QLocale::France);
    testsupport::TempFolder elsewhere;
    const testsupport::ScopedEnv homeVariable("HOME", elsewhere.path() + QStringLiteral("/absent"));
    // The current folder belongs to the whole process, so it is remembered before being changed.
    const QString startedIn = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // Runs on every way out, including a failed ASSERT. Being declared after the temporary folder,
    // it also leaves that folder before the folder is destroyed.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(startedIn); });
    auto* page = open();
    ASSERT_TRUE(page);
    const QString openedIn = pickLogo(page, [](QFileDialog* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); });
    // An empty result would mean that the dialog never opened, and the checks below would then
    // prove nothing.
    ASSERT_FALSE(openedIn.isEmpty());
    EXPECT_NE(openedIn, QDir::homePath());
    // Precondition of the case: if a file of that name stood where the dialog opened, confirming
    // would pick it and put its path into the field.
    ASSERT_FALSE(QFileInfo::exists(QDir(openedIn).filePath(QStringLiteral("Lst_Logo_PelVOR.dwg"))));
    EXPECT_EQ(text(page, "Text39"), QStringLiteral("Lst_Logo_PelVOR.dwg"));
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    expectDefaultsSavedWithLogo(QStringLiteral("Lst_Logo_PelVOR.dwg"));
}

// ---- A var.ini written by hand keeps everything outside the written keys -----------------

TEST_F(ArmaturePage, AHandWrittenVarIniSurvivesASave)
{
    useLocale(QLocale::English, QLocale::UnitedStates);
    install.writeText(install.varIni(), QString());
    QFile hand(QStringLiteral(DREMLIN_SOURCE_DIR "/tests/pages/reinforcement/golden/hand_var.ini"));
    ASSERT_TRUE(hand.open(QIODevice::ReadOnly));
    // QFile::copy does not overwrite, so the target has to be gone before copying.
    QFile::remove(install.native(install.varIni()));
    ASSERT_TRUE(hand.copy(install.native(install.varIni())));
    auto* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(text(page, "Text5"), QStringLiteral("Plan \"bas\"")) << "the first key of a name counts, quotes stripped";
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    golden::expectEqual(install.read(install.varIni()), "reinforcement", "hand_var_after.ini");
    golden::expectEqual(install.read(lsp()), "reinforcement", "hand.lsp");
}

// ---- Keyboard ----------------------------------------------------------------------------

// Command1, outside the window, is passed over.
TEST_F(ArmaturePage, TabKeyFollowsTheDesignedFocusOrder)
{
    auto* page = open();
    ASSERT_TRUE(page);
    page->tabControl()->setFocus();
    // The expected round comes from the page's tables, so a control added there is covered without
    // changing this test.
    const QStringList order = fromtables::tabRound(*page);
    QStringList visited{uitest::focusName()};
    // The first stop is already in the list, so a round of three stops takes two Tab presses.
    // Stopping at the expected length keeps a wrong order from looping for ever.
    while (visited.size() < order.size()) {
        uitest::tab(page);
        visited << uitest::focusName();
    }
    EXPECT_EQ(visited, order);
}

// Types into two fields on different tabs and follows the values into both files, including the
// differing decimal signs.
TEST_F(ArmaturePage, KeyboardEditsReachTheSavedFiles)
{
    useLocale(QLocale::French, QLocale::France);
    auto* page = open();
    ASSERT_TRUE(page);
    auto* cover = page->get<QLineEdit>("Text3");
    page->get<QLineEdit>("Text2")->setFocus();
    uitest::tab(page);
    EXPECT_EQ(cover->selectedText(), QStringLiteral("2,5")) << "entering selects the whole text";
    // The whole text is selected on entry, so typing replaces \"2,5\" rather than adding to it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3,25"));
    uitest::tab(page); // Command1, outside the window, is no stop: on through the tab
    ASSERT_EQ(uitest::focusName(), QStringLiteral("Check6"));
    uitest::key(page, Qt::Key_Tab, Qt::ControlModifier); // the next tab, then into it
    uitest::tab(page);
    ASSERT_EQ(uitest::focusName(), QStringLiteral("Text4"));
    // The minus sign does not survive: the field holds \"7\" once it is left, and 7 is what both
    // files receive.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("-7"));
    uitest::tab(page);
    EXPECT_EQ(text(page, "Text4"), QStringLiteral("7"));
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text28"));
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    // The LISP file takes a decimal point whatever the locale, while var.ini below keeps the comma
    // as typed.
    EXPECT_TRUE(written.contains("(setq enrob_arm 3.25) ;Enrobage des armatures\r\n"));
    EXPECT_TRUE(written.contains("(setq x_color_arm 7) ;Couleur de la barre d'armature en plan\r\n"));
    const QByteArray ini = install.read(install.varIni());
    EXPECT_TRUE(ini.contains("enrob_arm=3,25\r\n"));
    EXPECT_TRUE(ini.contains("x_color_arm=7\r\n"));
}

// ---- A page the user can always save from -----------------------------------------------

TEST_F(ArmaturePage, AValueVarIniCannotGiveBackWholeIsRefusedWhereTheUserCanMendIt)
{
    auto* page = open();
    ASSERT_TRUE(page);
    // One character more than the 254 a read gives back, the smallest length that must be refused.
    page->get<QLineEdit>("Text5")->setText(QString(255, QLatin1Char('A')));
    // Taken before the click, so an equal snapshot afterwards shows that neither output file was
    // touched.
    const auto before = install.snapshot();
    uitest::click(page, "cmdOK");
    EXPECT_FALSE(programEnd.ended());
    EXPECT_EQ(install.snapshot(), before);
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString message = prompter.messages()[0].text;
    EXPECT_TRUE(message.contains(QLatin1String("254"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QLatin1String("x_lay_arm_inf"))) << qPrintable(message);
    EXPECT_EQ(page->tabControl()->tab(), 1) << "the user is taken to the field's tab";
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text5"));

    // 29 comments no longer fit the 254 characters a read gives back.
    page->get<QLineEdit>("Text5")->setText(QStringLiteral("ARMINF"));
    auto* comments = page->get<QComboBox>("LstModif1");
    // Tops the list up to 29 entries. From the 17 default ones it adds numbers 17 to 28, twelve
    // texts of 14 characters each plus separators.
    for (int i = comments->count(); i < 29; ++i)
        comments->addItem(QStringLiteral("Commentaire %1").arg(i));
    uitest::click(page, "cmdOK");
    EXPECT_FALSE(programEnd.ended());
    EXPECT_EQ(install.snapshot(), before);
    // The messages add up over the test: the first refusal is still at index 0, and the new one is
    // at index 1.
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(prompter.messages()[1].text.contains(QLatin1String("lst_comm_a")));
    EXPECT_EQ(uitest::focusName(), QStringLiteral("LstModif1"));
}

// Invalid values behind a disabled or hidden control must not block the save, since the user could
// not correct them. Both are replaced by their defaults and reported together in one message.
TEST_F(ArmaturePage, ValuesNoControlLetsTheUserChangeAreSavedAsTheirDefaults)
{
    // Text24 is disabled; mark style 1 hides Text14.
    auto* page = open(QStringLiteral("[Var_arm]\nx_color_rapfl=abc\nx_typ_ma=1\nx_ep_ma=mince\n"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->control("Text14")->isHidden());
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_TRUE(written.contains("(setq x_color_rapfl 7) ;")) << written.constData();
    // No locale is pinned here, so the sign expected in var.ini follows the current default; the
    // LISP file has a point either way.
    const QString decimal = QLocale().decimalPoint() == QLatin1String(",") ? "0,2" : "0.2";
    EXPECT_TRUE(written.contains("(setq x_ep_ma 0.2) ;"));
    const QByteArray ini = install.read(install.varIni());
    EXPECT_TRUE(ini.contains("x_color_rapfl=7\r\n"));
    EXPECT_TRUE(ini.contains(("x_ep_ma=" + decimal + "\r\n").toLatin1()));
    ASSERT_EQ(prompter.messages().size(), 1) << "the user is told which settings were reset";
    const QString told = prompter.messages()[0].text;
    for (const char* named : {"Flèche", "Marque"})
        EXPECT_TRUE(told.contains(QString::fromUtf8(named))) << named << "\n" << qPrintable(told);
    // Each with the reason the user could not mend it on the page.
    for (const char* why : {"(x_color_rapfl) : désactivé sur la page", "(x_ep_ma) : masqué par le choix fait dans « Marque »"})
        EXPECT_TRUE(told.contains(QString::fromUtf8(why))) << why << "\n" << qPrintable(told);
}

// A refusal quotes every part it names in the quotation marks of the program's language: the
// place of the field as well as the value.
TEST_F(ArmaturePage, ARefusalQuotesInTheProgramsLanguageThroughout)
{
    const struct {
        const char* lang;
        const char* expected; // %1: the arrow tab's caption
        // Checked one character at a time, so a single mark of the other language anywhere in the
        // message fails the case.
        const char* foreign;  // quotation marks of the other language
    } cases[] = {
        {"FRA", "Le réglage « %1 » › « longueur de la flèche » (x_lg_fl) « abc » n'est pas un nombre.", "“”"},
        {"ENG", "The setting “%1” › “arrow length” (x_lg_fl) “abc” is not a number.", "«»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        auto* page = open(QStringLiteral("[Var_gene]\nx_lang=%1\n[Var_arm]\nx_lg_fl=abc\n").arg(QLatin1String(c.lang)));
        ASSERT_TRUE(page);
        // Drops the messages of the previous round, so that exactly one must come from the click
        // below.
        prompter.clear();
        uitest::click(page, "cmdOK");
        ASSERT_FALSE(programEnd.ended());
        ASSERT_EQ(prompter.messages().size(), 1);
        const QString told = prompter.messages()[0].text;
        // The tab's caption is read from the page, since it depends on the language stored in
        // x_lang.
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.expected).arg(page->tabControl()->tabCaption(2)))) << qPrintable(told);
        for (const QChar mark : QString::fromUtf8(c.foreign))
            EXPECT_FALSE(told.contains(mark)) << qPrintable(told);
        // The refused save leaves the page open, so it is unloaded before the next language is
        // tried.
        shell::unloadAll();
        uitest::settle();
    }
}

// A field that refuses to give up the focus must not trap the user: each way out has to work
// without a save.
TEST_F(ArmaturePage, LeavingButtonsActWhileARefusedFieldHoldsTheFocus)
{
    const char* const buttons[] = {"CmdCancel", "Command2", "cmdAbout", "close box"};
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        auto* page = open();
        ASSERT_TRUE(page);
        auto* field = page->get<QLineEdit>("Text23");
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("abc"));
        uitest::tab(page); // refused: the message, the focus stays
        ASSERT_EQ(uitest::focusName(), QStringLiteral("Text23"));
        const auto before = install.snapshot();
        // The window's close box is no control of the page, so closing the window stands in for
        // it.
        if (QLatin1String(button) == QLatin1String("close box")) {
            page->close();
        } else {
            QWidget* target = page->control(QLatin1String(button));
            // Sent to the native window at the button's position instead of to the button itself,
            // so the click takes the same route as the user's, including finding the target and
            // handling the focus.
            QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, target->mapTo(page, target->rect().center()));
        }
        uitest::settle();
        EXPECT_EQ(install.snapshot(), before) << "nothing is written";
        if (QLatin1String(button) == QLatin1String("CmdCancel")) {
            EXPECT_TRUE(programEnd.ended());
        } else if (QLatin1String(button) == QLatin1String("Command2")) {
            EXPECT_TRUE(shell::loadedWindow(shell::Window::Menu));
            EXPECT_FALSE(shell::loadedWindow(shell::Window::Armature));
        } else if (QLatin1String(button) == QLatin1String("cmdAbout")) {
            EXPECT_TRUE(shell::loadedWindow(shell::Window::About));
            // About opens on top of the page, which must remain the same loaded window; the other
            // ways out end the program or unload the page.
            EXPECT_EQ(shell::loadedWindow(shell::Window::Armature), page);
        } else {
            EXPECT_FALSE(shell::loadedWindow(shell::Window::Armature));
        }
        // Gives each button a fresh session within one test. The last SetUp is matched by the
        // TearDown that the framework runs at the end, also when an ASSERT leaves the loop early.
        TearDown();
        SetUp();
    }
}

} // namespace
