/*
 * Drives the general settings page inside the running program, by clicks and keys, and checks what
 * it shows, what it tells the user and the bytes it leaves in var.ini and the LSP file. A test
 * prepares the demo installation, calls open(), acts on the page, then compares; a successful OK
 * ends the program, so checks of saved files first ask programEnd. Messages and file choices go to
 * recorders that answer in place of dialogs, save where a test puts in the toolkit's own picker.
 * The default locale, the settings and the installation are shared state, so tests with several
 * rounds unload or rebuild them in between.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "forms/controls.h"
#include "forms/qtprompter.h"
#include "app/startup.h"
#include "shell/windows.h"
#include "pages/general/general.h"
#include "pages/template/fromtables.h"
#include "pages/template/settings.h"
#include "support/golden.h"
#include "support/ui/appsession.h"

namespace {

using general::CGeneralForm;

// The members install, prompter, filePicker and programEnd that the tests use come from
// AppSession; this class adds the locale handling and short forms that read a control of the page
// by its name.
class GeneralPage : public uitest::AppSession {
protected:
    // varIni is the whole text of the file, section header included. Without an argument a null
    // string goes on to openPage, and a var.ini the test has prepared itself stays in place, as
    // the hand-written file test relies on.
    CGeneralForm* open(const std::optional<QString>& varIni = std::nullopt)
    {
        return openPage<CGeneralForm>("VGene", varIni.value_or(QString()));
    }
    // Pins the regional settings: decimal defaults are shown, checked and saved in them.
    void useLocale(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    void TearDown() override
    {
        // The default locale belongs to the process, not to the page: left changed, it would
        // decide the decimal mark in whichever test runs next. It is put back here even when a
        // test stopped early at an ASSERT.
        QLocale::setDefault(m_regional);
        uitest::AppSession::TearDown();
    }
    QString lsp() const { return QStringLiteral("Variables/demo/VAR_GENE.LSP"); }
    QString legend(const char* lang, int n) const { return install.legend(QLatin1String(lang), n); }

    static QString text(const CGeneralForm* p, const char* name) { return p->get<QLineEdit>(name)->text(); }
    static bool chosen(const CGeneralForm* p, const char* name) { return page::isChosen(*p, QLatin1String(name)); }
    static Qt::CheckState state(const CGeneralForm* p, const char* name) { return p->get<QCheckBox>(name)->checkState(); }
    static QString caption(const CGeneralForm* p, const char* name) { return forms::Form::caption(p->control(name)); }
    static QStringList tabTitles(const CGeneralForm* p)
    {
        QStringList titles;
        for (int tab = 0; tab < 6; ++tab)
            titles << p->tabControl()->tabCaption(tab);
        return titles;
    }
    // Types into a field as a user does, the whole text replaced, and leaves it by the Tab key.
    static void typeAndLeave(CGeneralForm* p, const char* field, const QString& typed)
    {
        // Backspace on the selected text empties the field before the typing starts, so an empty
        // typed text leaves the field empty; the test of emptied decimal fields needs just that.
        // The final Tab moves the focus away, which is what sets off the field's check. If the
        // check refuses the text, the focus is back in the field afterwards.
        auto* edit = p->get<QLineEdit>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        uitest::tab(p);
    }

private:
    // A default-constructed QLocale is the default locale at that moment. As a member it is made
    // with the fixture, before a test body can call useLocale(), so it holds the value to go back
    // to.
    QLocale m_regional;
};

// ---- Opening and saving -------------------------------------------------------------------

struct LocaleCase {
    const char* locale;
    // The golden var.ini differs by locale because the file takes the texts of the boxes, 0.7 or
    // 0,7. The LSP golden has no field here, since one file serves both locales.
    const char* varIniGolden;
    const char* compress; // x_compress as the box shows it
    const char* heightGc1;
};

// Each test of this suite runs once per LocaleCase listed further down, on a fresh fixture every
// time.
class GeneralDefaults : public GeneralPage, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(GeneralDefaults, OpenInTheLoaderStateAndOkWritesBothFilesByteForByte)
{
    const LocaleCase& c = GetParam();
    useLocale(c.locale);
    auto* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tabControl()->tab(), 0);
    // Two pixels of tolerance cover the rounding of QRect::center(): a side of even length has no
    // middle pixel, so each of the two axes can be off by one.
    const QPoint offCentre = page->frameGeometry().center() - page->screen()->geometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "the window stands at the centre of the screen";
    // Val6 and Val7 take their expected text from the parameter, as they hold decimals and follow
    // the regional separator. The other rows read the same in both locales.
    const std::pair<const char*, const char*> shown[] = {
        {"Val0", "860"}, {"Val1", "1600"}, {"Val2", "2"}, {"Val3", "5"}, {"Val4", "CADRE1"}, {"Val6", c.compress},
        {"Val7", c.heightGc1}, {"Val15", "Nom du bureau"}, {"Val20", "No de fax"}, {"Text1", "ROMANS"},
        {"Text26", "ROMANS"}, {"Text2", "ROMANS"}, {"Text32", "ARIAL"}, {"Text16", "0"}, {"Text17", "99"},
        {"Text15", ""}, {"Text14", "C:\\WINNT\\NOTEPAD.EXE"}, {"Text27", "0"}, {"Text3", ""}};
    for (const auto& [box, value] : shown)
        EXPECT_EQ(text(page, box), QString::fromUtf8(value)) << box;
    for (const char* on : {"Option1(1)", "Option2(0)", "Option4(4)", "Option5(0)", "Check1", "Check2"})
        EXPECT_TRUE(chosen(page, on)) << on;
    for (const char* off : {"Option1(0)", "Option1(2)", "Option2(1)", "Option2(2)", "Option4(3)", "Option4(5)",
                            "Option4(6)", "Option5(1)", "Check3"})
        EXPECT_FALSE(chosen(page, off)) << off;

    // The expected number of lines is asked of the page while it is still open, because the click
    // on OK ends the program. It depends on the state of the page: a unit group with no choice has
    // no line.
    const int lines = fromtables::lspLines(*page);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_EQ(written.count("\r\n"), lines);
    // The LSP file holds AutoLISP numbers whatever the regional separator; var.ini the texts.
    golden::expectEqual(written, "general", "defaults.lsp");
    golden::expectEqual(install.read(install.varIni()), "general", c.varIniGolden);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// The point and comma cases must give the same defaults.lsp byte for byte; a separator that leaked
// from the locale into the LSP file would make the second case fail.
INSTANTIATE_TEST_SUITE_P(PointAndComma, GeneralDefaults,
                         ::testing::Values(LocaleCase{"en_US", "defaults_var_point.ini", "0.7", "1.5"},
                                           LocaleCase{"fr_FR", "defaults_var_comma.ini", "0,7", "1,5"}));

TEST_F(GeneralPage, AHandWrittenVarIniKeepsEveryByteOutsideTheWrittenKeys)
{
    useLocale("en_US");
    // The file is read and written as raw bytes, with no text mode on either side, so its line
    // ends and its encoding reach the program just as they stand. That matters here, since the
    // test compares every byte after the save.
    QFile hand(QStringLiteral(DREMLIN_SOURCE_DIR "/tests/pages/general/golden/hand_var.ini"));
    ASSERT_TRUE(hand.open(QIODevice::ReadOnly));
    const QByteArray bytes = hand.readAll();
    install.writeText(install.varIni(), QString());
    QFile out(install.native(install.varIni()));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    // "fra" names the French catalogue where file names ignore case, as where the file was written.
    QFile::copy(install.native(install.catalogue(QStringLiteral("FRA"))),
                install.native(install.catalogue(QStringLiteral("fra"))));

    // open() is given no text, so the page loads the bytes just written.
    auto* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tabControl()->tab(), 0) << "\"fra\" is no language code: no switch";
    for (const char* off : {"Option1(0)", "Option1(1)", "Option1(2)"})
        EXPECT_FALSE(chosen(page, off)) << "x_def_ounit=5 chooses no unit: " << off;
    EXPECT_TRUE(chosen(page, "Option4(4)")) << "x_chttt=7 leaves the designed choice";
    EXPECT_TRUE(chosen(page, "Option5(0)"));
    EXPECT_EQ(state(page, "Check1"), Qt::Unchecked);
    EXPECT_EQ(state(page, "Check2"), Qt::PartiallyChecked) << "AffiProfil=2 shows grayed";
    EXPECT_EQ(state(page, "Check3"), Qt::Checked);
    // The two boxes are told apart by their values, 5 and 1, which would show at once if the load
    // put them under each other's mark.
    EXPECT_EQ(text(page, "Text35"), QStringLiteral("5")) << "under the filled mark";
    EXPECT_EQ(text(page, "Text34"), QStringLiteral("1")) << "under the empty mark";
    EXPECT_EQ(text(page, "Val15"), QStringLiteral("Bureau \"Dupont\" ; ingénieurs"));
    EXPECT_EQ(text(page, "Text14"), QStringLiteral("D:\\Outils\\Bloc notes\\notepad.exe"));

    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    golden::expectEqual(install.read(install.varIni()), "general", "hand_var_after.ini");
    golden::expectEqual(install.read(lsp()), "general", "hand.lsp");
}

// ---- The load step, one stored value at a time --------------------------------------------

struct LoadCase {
    // The lines go below a [Var_gene] header that the loop adds, and one case can hold several
    // keys parted by newlines.
    const char* stored; // Var_gene lines
    std::vector<const char*> on;
    std::vector<const char*> off;
    // A grayed box counts as chosen for page::isChosen, so such a box stands in the list of chosen
    // ones too; this list then tells gray from a plain tick. It is empty by default, and cases
    // without gray boxes leave it out.
    std::vector<const char*> grayed = {};
};

TEST_F(GeneralPage, StoredChoicesAndCheckStatesOpenAsStoredOrAsDesigned)
{
    // Stored texts are read as numbers, so 01 chooses unit 1 and 2.0 unit 2. Halves go to the even
    // number: x_chtlay=1.5 becomes 2 and shows gray, while affilogoQUV=0.5 becomes 0 and leaves
    // the box empty. For x_chttt the number is not the button's index: 0 chooses Option4(3), 1
    // chooses Option4(5) and 3 chooses Option4(6).
    useLocale("en_US");
    const char* const units[] = {"Option1(0)", "Option1(1)", "Option1(2)", "Option2(0)", "Option2(1)", "Option2(2)"};
    // The design chooses no unit in either group, so a stored value that cannot be used must leave
    // all six buttons off. The three cases of unusable values share this list.
    const std::vector<const char*> noUnit(std::begin(units), std::end(units));
    // clang-format off
    const LoadCase cases[] = {
        {"x_def_ounit=01\nx_def_punit=2.0\nx_chttt=3", {"Option1(1)", "Option2(2)", "Option4(6)"}, {"Option1(0)", "Option2(0)", "Option4(4)"}},
        {"x_chttt=0", {"Option4(3)"}, {"Option4(4)", "Option4(5)", "Option4(6)"}},
        {"x_chttt=1", {"Option4(5)"}, {"Option4(3)", "Option4(4)", "Option4(6)"}},
        {"affilogoQUV=2\nAffiProfil=0\nx_chtlay=1.5", {"Check1", "Check3"}, {"Check2"}, {"Check1", "Check3"}},
        {"affilogoQUV=0.5\nAffiProfil=1\nx_chtlay=-0", {"Check2"}, {"Check1", "Check3"}},
        // Values no save writes: each group and box keeps its design state and the page opens.
        {"x_def_ounit=abc\nx_def_punit=abc\nx_chttt=abc\naffilogoQUV=abc\nAffiProfil=abc\nx_chtlay=abc", {"Option4(4)"}, noUnit},
        {"x_def_ounit=40000\nx_def_punit=40000\nx_chttt=40000\naffilogoQUV=40000\nAffiProfil=40000\nx_chtlay=40000", {"Option4(4)"}, noUnit},
        {"x_def_ounit=1e400\nx_def_punit=-1e400\nx_chttt=1e400\naffilogoQUV=1e400\nAffiProfil=-1\nx_chtlay=3", {"Option4(4)"}, noUnit},
    };
    // clang-format on
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.stored);
        auto* page = open(QStringLiteral("[Var_gene]\n") + QString::fromUtf8(c.stored) + QLatin1Char('\n'));
        ASSERT_TRUE(page);
        for (const char* name : c.on)
            EXPECT_TRUE(chosen(page, name)) << name;
        for (const char* name : c.off)
            EXPECT_FALSE(chosen(page, name)) << name;
        for (const char* name : c.grayed)
            EXPECT_EQ(state(page, name), Qt::PartiallyChecked) << name;
        EXPECT_TRUE(prompter.messages().isEmpty());
        // The next round needs a program without a page and without settings of this one. The page
        // is unloaded first, its pending events are handled, and only then is the store cleared.
        shell::unloadAll();
        uitest::settle();
        store::settings().clear();
    }
}

// Two kinds of setting behave differently at OK. A unit group without a choice has nothing to
// write, so the LSP file leaves its line out and var.ini keeps the old text, even abc. A group or
// box that fell back to its design state does have a value, and that value replaces the stored
// text.
TEST_F(GeneralPage, ValuesThatDoNotConvertSaveAsTheDesignStateAndLeaveUnchosenKeysAlone)
{
    auto* page = open(QStringLiteral("[Var_gene]\nx_def_ounit=abc\nx_def_punit=1e400\nx_chttt=abc\naffilogoQUV=40000\n"
                                     "AffiProfil=2\nx_chtlay=abc\n"));
    ASSERT_TRUE(page);
    // Only the program grays a box: a click clears a grayed box and then sets it.
    page->tabControl()->setTab(4);
    // AffiProfil=2 opens the box gray. The first click clears it and the second sets it, so the
    // key goes from 2 to 1 in var.ini.
    uitest::click(page, "Check2");
    EXPECT_EQ(state(page, "Check2"), Qt::Unchecked);
    uitest::click(page, "Check2");
    EXPECT_EQ(state(page, "Check2"), Qt::Checked);
    for (const char* unit : {"Option1(0)", "Option1(1)", "Option1(2)", "Option2(0)", "Option2(1)", "Option2(2)"})
        EXPECT_FALSE(chosen(page, unit)) << unit;
    const int lines = fromtables::lspLines(*page);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_EQ(written.count("\r\n"), lines) << "no unit is chosen: neither unit has a line";
    EXPECT_FALSE(written.contains("x_def_ounit"));
    EXPECT_FALSE(written.contains("x_def_punit"));
    // abc is no number, so the designed choice Option4(4) stands, and that button is saved as 2.
    EXPECT_TRUE(written.contains("(setq x_chttt 2) ;"));
    EXPECT_TRUE(written.contains("(setq affilogoQUV 0) ;"));
    EXPECT_TRUE(written.contains("(setq x_chtlay 0) ;"));
    const QByteArray ini = install.read(install.varIni());
    EXPECT_TRUE(ini.contains("x_def_ounit=abc\r\n"));
    EXPECT_TRUE(ini.contains("x_def_punit=1e400\r\n"));
    EXPECT_TRUE(ini.contains("x_chttt=2\r\n"));
    EXPECT_TRUE(ini.contains("AffiProfil=1\r\n"));
}

// ---- Field checks -------------------------------------------------------------------------

TEST_F(GeneralPage, EmptiedDecimalFieldsTakeTheRegionalSeparator)
{
    useLocale("fr_FR");
    auto* page = open();
    ASSERT_TRUE(page);
    // Each field falls back to a default of its own when emptied: 1.5, 0.7 and 3.5, written with a
    // comma under fr_FR. Text4 lies outside the visible window, but typeAndLeave() sets the focus
    // from code and so reaches it.
    for (const auto& [field, result] : {std::pair{"Val7", "1,5"}, {"Val6", "0,7"}, {"Text4", "3,5"}}) {
        typeAndLeave(page, field, QString());
        EXPECT_EQ(text(page, field), QLatin1String(result)) << field;
    }
}

struct RangeCase {
    const char* start;
    const char* end;
    // Tells which of the two fields has the focus before the Tab key is sent. In every case
    // listed, the field being left is the one that may change and the other keeps its text.
    bool leaveStart;
    const char* newStart;
    const char* newEnd;
};

// Leaving the start with a value not below the end moves it to the end minus one, and leaving the
// end with a value not above the start moves it to the start plus one. So 10 and 9 become 8 and 9,
// or 10 and 11. The result stays within 0 and 99: a start against an end of -3 becomes 0, an end
// against a start of 500 becomes 99. An end emptied beside a start of 5 becomes 6, and -7 loses
// its sign.
TEST_F(GeneralPage, TheFreePositionRangeKeepsItsOrderWithinZeroToNinetyNine)
{
    // clang-format off
    const RangeCase pointCases[] = {
        {"5", "10", true, "5", "10"}, {"5", "10", false, "5", "10"},
        {"10", "9", true, "8", "9"}, {"10", "9", false, "10", "11"},
        {"10", "10", true, "9", "10"}, {"10", "10", false, "10", "11"},
        {"0", "0", false, "0", "1"}, {"99", "99", true, "98", "99"},
        // The range is never left: no "-1" start, no "100" end.
        {"0", "0", true, "0", "0"}, {"99", "99", false, "99", "99"},
        {"5", "-3", true, "0", "-3"}, {"500", "50", false, "500", "99"},
        {"150", "99", true, "98", "99"}, {"5", "150", false, "5", "99"},
        {"-7", "50", true, "7", "50"}, {"5", "", false, "5", "6"}, {"", "5", true, "0", "5"},
        {"1E+39", "99", true, "98", "99"}, {"abc", "50", false, "abc", "50"},
    };
    // Decimals are compared as numbers but corrected to whole ones: a start of 3,5 above an end of
    // 3 becomes 2, and an end of 2,5 below a start of 3 becomes 4. A pair already in order, 2,5
    // and 3, keeps its text.
    const RangeCase commaCases[] = {
        {"2,5", "3", true, "2,5", "3"}, {"3,5", "3", true, "2", "3"}, {"3", "2,5", false, "3", "4"},
    };
    // clang-format on
    auto* page = open();
    ASSERT_TRUE(page);
    auto* start = page->get<QLineEdit>("Text16");
    auto* end = page->get<QLineEdit>("Text17");
    // One page serves every case, so each run sets both fields afresh and no case depends on the
    // result of the one before.
    const auto run = [&](const RangeCase& c) {
        page->tabControl()->setFocus(); // a field left here is checked before the case is set up
        start->setText(QString::fromUtf8(c.start));
        end->setText(QString::fromUtf8(c.end));
        (c.leaveStart ? start : end)->setFocus();
        uitest::tab(page);
        EXPECT_EQ(start->text(), QString::fromUtf8(c.newStart)) << c.start << " / " << c.end << " leaving the "
                                                                 << (c.leaveStart ? "start" : "end");
        EXPECT_EQ(end->text(), QString::fromUtf8(c.newEnd)) << c.start << " / " << c.end;
    };
    useLocale("en_US");
    for (const RangeCase& c : pointCases)
        run(c);
    // The locale changes under the open page, which is not loaded again; the checks that follow
    // work with the comma all the same.
    useLocale("fr_FR");
    for (const RangeCase& c : commaCases)
        run(c);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// ---- The language switch ------------------------------------------------------------------

TEST_F(GeneralPage, AStoredForeignLanguageOpensOnTab4AndFrenchThenCancelWritesNothing)
{
    install.useLanguage(QStringLiteral("ENG"));
    auto* page = open();
    ASSERT_TRUE(page);
    // The load ends on tab 4 and the page opens there, its focus on the first control of
    // that tab, not in the layer-name box of tab 0 out of sight.
    EXPECT_EQ(page->tabControl()->tab(), 4);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(page->tabControl()->page(4)->isAncestorOf(focus)) << qPrintable(uitest::focusName());
    // Not on the language buttons, where one Space would switch the program to French: on
    // the next control of the tab.
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text16"));
    // The button is chosen and disabled at once: it shows the stored language but cannot be
    // clicked, whereas Option5(0), French, can.
    EXPECT_TRUE(chosen(page, "Option5(1)"));
    EXPECT_FALSE(page->control("Option5(1)")->isEnabled());
    EXPECT_EQ(page->windowTitle(), legend("ENG", 715));
    EXPECT_EQ(caption(page, "Command7"), legend("ENG", 520));
    // Every tab was selected once after the reload, so every tab speaks English.
    const std::pair<const char*, int> english[] = {{"Frame7", 775}, {"Box5", 788}, {"Label7", 787}, {"Box3", 738},
                                                   {"Frame1", 749}, {"Frame8", 757}, {"Command6", 773}};
    for (const auto& [control, n] : english)
        EXPECT_EQ(caption(page, control), legend("ENG", n)) << control;
    // The third title comes from legend 738 here. A page loaded in French shows legend 2001 in
    // that place, because the load step and the language switch title this tab from different
    // legends.
    EXPECT_EQ(tabTitles(page), (QStringList{legend("ENG", 737), legend("ENG", 730), legend("ENG", 738),
                                            legend("ENG", 739), legend("ENG", 740), legend("ENG", 741)}));

    typeAndLeave(page, "Val15", QStringLiteral("Atelier Nord"));
    page->tabControl()->setTab(4);
    uitest::click(page, "Option5(0)");
    // The switch has reached the settings in memory as soon as the click is handled; the files of
    // the installation are a separate matter, checked around Cancel below.
    EXPECT_EQ(store::settings().text(store::Group::VarGene, QStringLiteral("x_lang")), QStringLiteral("FRA"));
    EXPECT_EQ(page->tabControl()->tab(), 4);
    EXPECT_TRUE(chosen(page, "Option5(0)"));
    EXPECT_FALSE(chosen(page, "Option5(1)"));
    EXPECT_EQ(page->windowTitle(), legend("FRA", 715));
    // The same control and legend pairs serve both languages, so a caption left in English shows
    // up as a mismatch against the French catalogue.
    for (const auto& [control, n] : english)
        EXPECT_EQ(caption(page, control), legend("FRA", n)) << control;
    EXPECT_EQ(tabTitles(page), (QStringList{legend("FRA", 737), legend("FRA", 730), legend("FRA", 738),
                                            legend("FRA", 739), legend("FRA", 740), legend("FRA", 741)}));
    EXPECT_EQ(text(page, "Val15"), QStringLiteral("Atelier Nord")) << "a switch changes no box";
    // Controls no step captions keep their design captions.
    EXPECT_EQ(caption(page, "Option1(0)"), QStringLiteral("mm"));
    EXPECT_EQ(caption(page, "Txt13"), QStringLiteral("GC10"));

    // The snapshot is taken after the switch and the edit of Val15, so the comparison covers what
    // Cancel does with changes pending.
    const auto before = install.snapshot();
    uitest::click(page, "CmdCancel");
    EXPECT_TRUE(programEnd.ended());
    EXPECT_EQ(install.snapshot(), before) << "only OK writes the language";
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// The switch to a stored foreign language belongs to the load: before a single event, the
// page already speaks it, on tab 4. A stored French switches nothing, and the tab of the
// language buttons waits to be built as the other tabs not in front do.
TEST_F(GeneralPage, AStoredForeignLanguageSwitchesThePageBeforeItIsFirstDrawn)
{
    // A stored ENG opens on tab 4, which therefore has its controls built. A stored FRA stays on
    // tab 0, and the language buttons on tab 4 do not exist yet.
    const struct {
        const char* code;
        int tab;
        bool buttonsBuilt;
    } cases[] = {{"ENG", 4, true}, {"FRA", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        install.useLanguage(QLatin1String(c.code));
        // The program is started directly and nothing here handles events before the checks, so
        // what they see is the work of the load alone. Calling settle() at this point would defeat
        // the test.
        app::Main({QStringLiteral("VGene")});
        auto* page = qobject_cast<CGeneralForm*>(shell::loadedWindow(shell::Window::General));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->tabControl()->tab(), c.tab);
        EXPECT_EQ(page->windowTitle(), legend(c.code, 715));
        // Asked before the button itself is looked at, so the answer describes the page as the
        // load left it.
        EXPECT_EQ(page->isBuilt(QStringLiteral("Option5(1)")), c.buttonsBuilt);
        EXPECT_EQ(chosen(page, "Option5(1)"), c.buttonsBuilt);
        shell::unloadAll();
        uitest::settle();
    }
}

TEST_F(GeneralPage, AfterChoosingFrenchTheMenuTheAboutBoxAndTheReopenedPageSpeakFrench)
{
    install.useLanguage(QStringLiteral("ENG"));
    auto* page = open();
    ASSERT_TRUE(page);
    uitest::click(page, "Option5(0)");
    uitest::click(page, "cmdAbout");
    forms::Form* about = shell::loadedWindow(shell::Window::About);
    ASSERT_TRUE(about);
    EXPECT_EQ(about->get<QPushButton>("Command1")->text(), legend("FRA", 698));
    about->close();
    uitest::settle();

    // Command7 goes back to the menu, and the general page is then no longer a loaded window. The
    // page pointer must not be used from here on; the reopened page is fetched anew as again.
    uitest::click(page, "Command7");
    uitest::settle();
    forms::Form* menu = shell::loadedWindow(shell::Window::Menu);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(shell::loadedWindow(shell::Window::General));
    EXPECT_EQ(menu->get<QPushButton>("CmdChoixGeneral")->text(), legend("FRA", 715));
    ASSERT_TRUE(uitest::showAndActivate(menu));
    uitest::click(menu, "CmdChoixGeneral");
    uitest::settle();
    auto* again = qobject_cast<CGeneralForm*>(shell::loadedWindow(shell::Window::General));
    ASSERT_TRUE(again);
    // The reopened page takes its language from the settings in memory: var.ini still says ENG, as
    // the last check confirms, and a page that read it again would open in English on tab 4.
    EXPECT_TRUE(chosen(again, "Option5(0)"));
    EXPECT_EQ(again->tabControl()->tab(), 0) << "French is no switch";
    EXPECT_EQ(caption(again, "Frame7"), legend("FRA", 775));
    EXPECT_EQ(tabTitles(again).at(2), legend("FRA", 2001)) << "the load step's title of tab 2";
    EXPECT_TRUE(install.read(install.varIni()).contains("x_lang=ENG")) << "var.ini keeps its language";
}

TEST_F(GeneralPage, ALanguageWhoseCatalogueCannotBeReadLeavesTheProgramInTheOneItSpeaks)
{
    // Missing, cut short before the windows' last legends, or no text at all.
    for (const char* what : {"missing", "cut short", "binary"}) {
        SCOPED_TRACE(what);
        prompter.clear();
        // The program ends once in each round, so the count is compared with its value at the
        // start of the round instead of asking whether the program has ended at all.
        const int ends = programEnd.count();
        install.useLanguage(QStringLiteral("ENG"));
        auto* page = open();
        ASSERT_TRUE(page);
        // The French catalogue is damaged only after the page has opened in English, so the click
        // on French is what meets the bad file. Its bytes are kept to be put back at the end of
        // the round.
        const QString french = install.catalogue(QStringLiteral("FRA"));
        const QByteArray catalogue = install.read(french);
        if (QLatin1String(what) == QLatin1String("missing")) {
            install.remove(french);
        } else {
            QFile file(install.native(french));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Cut short keeps the first half of the bytes. The binary case keeps every line but
            // puts two control bytes behind the number 0775; the length 7 counts the five
            // characters and those two bytes, since a literal without a length would end at the
            // NUL.
            if (QLatin1String(what) == QLatin1String("cut short"))
                file.write(catalogue.left(catalogue.size() / 2));
            else
                file.write(QByteArray(catalogue).replace("0775 ", QByteArray("0775 \0\x01", 7))); // every line there
        }
        uitest::click(page, "Option5(0)");
        ASSERT_EQ(prompter.messages().size(), 1) << "told once, asked nothing";
        EXPECT_FALSE(prompter.messages()[0].question);
        EXPECT_TRUE(prompter.messages()[0].text.contains(QLatin1String("PelVORMsg_FRA.txt")));
        EXPECT_EQ(store::settings().text(store::Group::VarGene, QStringLiteral("x_lang")), QStringLiteral("ENG"));
        // The click had moved the choice to French; after the failed switch it is back on the
        // language in use, in step with the x_lang setting.
        EXPECT_TRUE(chosen(page, "Option5(1)"));
        EXPECT_FALSE(chosen(page, "Option5(0)"));
        page->tabControl()->setTab(0);
        EXPECT_EQ(caption(page, "Frame7"), legend("ENG", 775)) << "captions still come from the catalogue in use";
        EXPECT_EQ(prompter.messages().size(), 1);

        uitest::click(page, "cmdOK");
        ASSERT_EQ(programEnd.count(), ends + 1);
        EXPECT_TRUE(install.read(lsp()).contains("(setq x_lang \"ENG\") ;Langue anglais\r\n"));
        EXPECT_TRUE(install.read(install.varIni()).contains("x_lang=ENG\r\n")) << "nor for later starts";
        QFile restore(install.native(french));
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly | QIODevice::Truncate));
        restore.write(catalogue);
        restore.close();
        // TearDown() and SetUp() are called by hand, so the next round starts from a fresh session
        // within the same test. The page pointer of this round is of no use after that.
        TearDown();
        SetUp();
    }
}

TEST_F(GeneralPage, ChoosingFrenchInFrenchRecaptionsEveryTabAndEndsOnTab4)
{
    auto* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(tabTitles(page).at(2), legend("FRA", 2001));
    page->tabControl()->setTab(4);
    // French is already chosen, yet the click still runs the whole switch: the title of tab 2 goes
    // from legend 2001 to legend 738.
    uitest::click(page, "Option5(0)");
    EXPECT_EQ(page->tabControl()->tab(), 4);
    EXPECT_EQ(tabTitles(page).mid(2, 2), (QStringList{legend("FRA", 738), legend("FRA", 739)}));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// ---- Program paths ------------------------------------------------------------------------

TEST_F(GeneralPage, EachProgramButtonPicksThePathOfTheBoxAtItsRight)
{
    auto* page = open();
    ASSERT_TRUE(page);
    page->tabControl()->setTab(5);
    // Each answer is set just before the click that uses it. An empty one stands for a cancelled
    // dialog, after which Text15 keeps its text, here an empty one.
    filePicker.answer(QStringLiteral("/opt/outils/bloc-notes"));
    uitest::click(page, "Command4");
    filePicker.answer(QString()); // cancelled
    uitest::click(page, "Command5");
    filePicker.answer(QStringLiteral("/opt/lecteur"));
    uitest::click(page, "Command6");
    ASSERT_EQ(filePicker.requests().size(), 3);
    EXPECT_EQ(filePicker.requests()[0].title, legend("FRA", 795));
    EXPECT_EQ(filePicker.requests()[0].filter, legend("FRA", 797));
    // The path of the field is split at its last backslash: the name NOTEPAD.EXE is proposed as it
    // is, while the folder before it does not exist here, so the picker starts in the home folder.
    EXPECT_EQ(filePicker.requests()[0].folder, QDir::homePath()) << "C:\\WINNT names no folder here";
    EXPECT_EQ(filePicker.requests()[0].name, QStringLiteral("NOTEPAD.EXE"));
    EXPECT_EQ(filePicker.requests()[1].title, legend("FRA", 796));
    EXPECT_EQ(filePicker.requests()[2].title, legend("FRA", 798));
    EXPECT_EQ(text(page, "Text14"), QStringLiteral("/opt/outils/bloc-notes"));
    EXPECT_EQ(text(page, "Text15"), QString());
    EXPECT_EQ(text(page, "Text18"), QStringLiteral("/opt/lecteur"));

    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_TRUE(written.contains("(setq path_win4 \"/opt/outils/bloc-notes\") ;Emplacement du bloc-notes\r\n"));
    EXPECT_TRUE(written.contains("(setq path_win6 \"/opt/lecteur\") ;"));
    EXPECT_TRUE(written.contains("(setq path_win5 \"\") ;"));
}

// A picker confirmed as it opened, no file chosen, gives back the field's text as it was: the
// paths the page keeps for the add-on mostly name no file here, and none is ever joined to a
// folder. The dialog opens in the folder of the field's file where it exists, else at home.
TEST_F(GeneralPage, ProgramPickersConfirmedWithoutAChoiceKeepTheirPathsAndOkSavesThemUnchanged)
{
    useLocale("en_US");
    // One real folder is made so that a row can name an existing place. Its path goes into the
    // field with backslashes, and the picker must still be given the folder itself; the rows with
    // a missing or network folder fall back to the home folder but keep the file name.
    const QString tools = install.root() + QStringLiteral("/outils");
    ASSERT_TRUE(QDir().mkpath(tools));
    const QString home = QDir::homePath();
    const struct {
        const char* button;
        const char* field;
        const char* key;
        QString typed; // null: the loaded default
        QString folder, name;
    } cases[] = {
        {"Command1", "Text11", "path_win1", {}, home, "EXPLORER.EXE"},
        {"Command2", "Text12", "path_win2", "\\\\serveur\\outils\\calc.exe", home, "calc.exe"},
        {"Command3", "Text13", "path_win3", install.root() + "\\absent\\wordpad.exe", home, "wordpad.exe"},
        {"Command5", "Text15", "path_win5", QString(tools).replace(u'/', u'\\') + "\\perso.exe", tools, "perso.exe"},
        {"Command6", "Text18", "path_win6", QStringLiteral(""), home, ""},
    };
    auto* page = open();
    ASSERT_TRUE(page);
    page->tabControl()->setTab(5);
    std::vector<std::pair<const char*, QString>> changed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto* field = page->get<QLineEdit>(c.field);
        // Null and empty differ here. The null text of the Command1 row leaves the loaded default
        // alone, while the empty text of the Command6 row is set into the field and so must turn
        // up in both saved files.
        if (!c.typed.isNull()) {
            field->setText(c.typed);
            changed.emplace_back(c.key, c.typed);
        }
        const QString before = field->text();
        filePicker.answerAsOpened();
        uitest::click(page, c.button);
        EXPECT_EQ(field->text(), before);
        ASSERT_FALSE(filePicker.requests().isEmpty());
        EXPECT_EQ(filePicker.requests().constLast().folder, c.folder);
        EXPECT_EQ(filePicker.requests().constLast().name, c.name);
    }
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    // The expected files are the goldens of an untouched page with just the changed keys replaced,
    // so a path altered by a picker, or any other line that moved, makes the comparison fail.
    EXPECT_EQ(install.read(lsp()), golden::withValues("general", "defaults.lsp", changed));
    EXPECT_EQ(install.read(install.varIni()), golden::withValues("general", "defaults_var_point.ini", changed));
}

// The same with the toolkit's dialog: Enter in it, nothing chosen, gives back the field's text.
TEST_F(GeneralPage, TheFileDialogConfirmedByEnterWithoutAChoiceGivesBackTheFieldsText)
{
    useLocale("en_US");
    const QString tools = install.root() + QStringLiteral("/outils");
    ASSERT_TRUE(QDir().mkpath(tools));
    const QString ownProgram = QString(tools).replace(u'/', u'\\') + QStringLiteral("\\perso.exe");
    auto* page = open();
    ASSERT_TRUE(page);
    page->tabControl()->setTab(5);
    page->get<QLineEdit>("Text15")->setText(ownProgram);
    forms::QtFilePicker dialogs;
    // The pointer refers to a local object, so the fixture's own picker is put back before the
    // test ends.
    platform::setFilePicker(&dialogs);
    const struct {
        const char* button;
        const char* field;
        QString folder;
    } cases[] = {{"Command1", "Text11", QDir::homePath()}, {"Command5", "Text15", tools}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QString before = text(page, c.field);
        QString openedIn;
        // The handler is set up before the click because the dialog is modal: the click does not
        // return until the dialog closes, and only code arranged beforehand can press Enter in it.
        uitest::onNextFileDialog([&](QFileDialog* dialog) {
            openedIn = dialog->directory().absolutePath();
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        uitest::click(page, c.button);
        // Compared after the click has returned, when the handler has filled openedIn. Had no
        // dialog opened, the text would still be empty and the comparison would fail.
        EXPECT_EQ(openedIn, c.folder);
        EXPECT_EQ(text(page, c.field), before);
    }
    platform::setFilePicker(&filePicker);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const std::vector<std::pair<const char*, QString>> changed{{"path_win5", ownProgram}};
    EXPECT_EQ(install.read(lsp()), golden::withValues("general", "defaults.lsp", changed));
    EXPECT_EQ(install.read(install.varIni()), golden::withValues("general", "defaults_var_point.ini", changed));
}

TEST_F(GeneralPage, AFileDialogGivenAPresetItCannotTakeLeavesThePageOpenWithItsEdits)
{
    auto* page = open();
    ASSERT_TRUE(page);
    page->tabControl()->setTab(5);
    // The preset joins characters that Windows forbids in file names, a tab, and 300 letters,
    // which is more than the 255 that common file systems allow for one name.
    const QString odd = QStringLiteral("C:\\<>|\"*?\t") + QString(300, QLatin1Char('x')) + QStringLiteral(".exe");
    page->get<QLineEdit>("Text14")->setText(odd);
    forms::QtFilePicker dialogs;
    platform::setFilePicker(&dialogs);
    QStringList filters;
    // A timer of zero fires at the next turn of an event loop, which is the dialog's own once the
    // click has opened it. Rejecting the dialog there lets the click return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        filters = dialog->nameFilters();
        dialog->reject();
    });
    uitest::click(page, "Command4");
    platform::setFilePicker(&filePicker);
    uitest::settle();
    EXPECT_FALSE(programEnd.ended());
    EXPECT_EQ(shell::loadedWindow(shell::Window::General), page);
    EXPECT_EQ(text(page, "Text14"), odd);
    ASSERT_EQ(filters.size(), 2) << "the filter legend in the dialog's own form";
    EXPECT_TRUE(filters[0].contains(QLatin1String("*.exe")));
}

// ---- Controls outside the window and saves the user must mend ----------------------------

// The settings out of reach that go back to their defaults are named as the window names
// them in the program's language, design captions without a legend of their own included.
TEST_F(GeneralPage, TheResetMessageNamesEachSettingInTheProgramsLanguage)
{
    install.useLanguage(QStringLiteral("ENG"));
    // haute and rouge are not numbers, so OK cannot save them. Both settings lie outside the
    // window, and so they go back to their defaults instead of blocking the save.
    auto* page = open(QStringLiteral("[Var_gene]\nx_lang=ENG\nx_ht_gcc=haute\nx_color_gcc=rouge\n"));
    ASSERT_TRUE(page);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    ASSERT_EQ(prompter.messages().size(), 1);
    const QStringList lines = prompter.messages()[0].text.split(u'\n');
    // The first line is the introduction and is left out; each line after it names one setting by
    // its legend and its key.
    EXPECT_EQ(lines.mid(1), (QStringList{QStringLiteral("“%1” (x_ht_gcc): outside the window").arg(legend("ENG", 294)),
                                         QStringLiteral("“%1” (x_color_gcc): outside the window").arg(legend("ENG", 785))}));
}

TEST_F(GeneralPage, TheTabKeyPassesOverTheControlsOutsideTheWindow)
{
    // One hidden setting holds a usable value and the other does not: 7 must come through the save
    // unchanged, while rouge must be replaced and reported.
    auto* page = open(QStringLiteral("[Var_gene]\nosmocfg1=7\nx_color_gcc=rouge\n"));
    ASSERT_TRUE(page);
    const QStringList outside{"Label7", "Label22", "Label17", "Text4", "Text19", "Label20", "Text27",
                              "Label21", "Text28", "Label6", "Text3", "Command8", "Command9"};
    for (int tab = 0; tab < 6; ++tab) {
        page->tabControl()->setTab(tab);
        const QStringList seen = uitest::visibleControls(page);
        for (const QString& name : outside)
            EXPECT_FALSE(seen.contains(name)) << qPrintable(name);
    }
    page->tabControl()->setTab(0);
    // Round the window both ways from the first field, Shift+Tab first: nothing typed goes
    // where the user cannot see it.
    page->get<QLineEdit>("Text15")->setFocus();
    for (Qt::KeyboardModifiers direction : {Qt::ShiftModifier, Qt::NoModifier}) {
        // The limit of 400 keys keeps the test from running forever if the focus goes round
        // without meeting Text15; the check after the loop then fails.
        for (int i = 0; i < 400; ++i) {
            uitest::key(page, Qt::Key_Tab, direction);
            ASSERT_FALSE(outside.contains(uitest::focusName())) << qPrintable(uitest::focusName());
            if (uitest::focusName() == QLatin1String("Text15"))
                break;
        }
        EXPECT_EQ(uitest::focusName(), QStringLiteral("Text15"));
    }
    EXPECT_EQ(text(page, "Text27"), QStringLiteral("7"));
    EXPECT_EQ(text(page, "Text19"), QStringLiteral("rouge")) << "shown as stored";
    // Walking through the controls must not set anything off: no other window has opened on the
    // way.
    EXPECT_EQ(AppSession::loadedWindows(), QList<shell::Window>{shell::Window::General});
    EXPECT_TRUE(prompter.messages().isEmpty());

    // A value no one can see cannot block OK: it goes back to its default and the user is told.
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_TRUE(written.contains("(setq osmocfg1 7) ;"));
    // rouge has given way to the default colour 4, while osmocfg1 has kept its 7.
    EXPECT_TRUE(written.contains("(setq x_color_gcc 4) ;Couleur du style GCC\r\n"));
    EXPECT_EQ(prompter.messages().size(), 1);
}

TEST_F(GeneralPage, ARefusedSaveTakesTheUserToTheFieldAndWritesNothing)
{
    useLocale("en_US");
    auto* page = open(QStringLiteral("[Var_gene]\nx_compress=abc\n"));
    ASSERT_TRUE(page);
    EXPECT_EQ(text(page, "Val6"), QStringLiteral("abc")) << "shown without a word";
    EXPECT_TRUE(prompter.messages().isEmpty());
    // Taken after the page has opened, so that the comparison below covers the refused OK and
    // nothing earlier.
    const auto before = install.snapshot();
    uitest::click(page, "cmdOK");
    EXPECT_FALSE(programEnd.ended());
    EXPECT_EQ(install.snapshot(), before);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QLatin1String("x_compress"))) << qPrintable(prompter.messages()[0].text);
    EXPECT_EQ(page->tabControl()->tab(), 2);
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Val6"));

    // The keys are sent without clearing the field first. The saved 0.8 therefore also shows that
    // the refusal selected the old text; otherwise the field would hold abc and 0.8 together.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.8"));
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    EXPECT_TRUE(install.read(lsp()).contains("(setq x_compress 0.8) ;"));
}

// A stored number in either decimal mark is what the add-on reads: an untouched page saves
// it, the LSP file with a point, var.ini with the text as it was.
TEST_F(GeneralPage, StoredNumbersInEitherDecimalMarkSaveUnderEitherRegionalSettings)
{
    struct Case {
        const char* locale;
        const char* stored;
        // The number as the LSP file must hold it, with a point in every case: a stored 0,8
        // becomes 0.8 there, while var.ini keeps 0,8.
        const char* literal;
    };
    const Case cases[] = {{"fr_FR", "0.8", "0.8"}, {"fr_FR", "0,8", "0.8"}, {"en_US", "1,5", "1.5"},
                          {"en_US", "1.5", "1.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.stored);
        // Set again in each round, because TearDown() at the end of a round puts the default
        // locale back.
        useLocale(c.locale);
        const int ends = programEnd.count();
        auto* page = open(QStringLiteral("[Var_gene]\r\nx_compress=%1\r\n").arg(QLatin1String(c.stored)));
        ASSERT_TRUE(page);
        uitest::click(page, "cmdOK");
        ASSERT_EQ(programEnd.count(), ends + 1);
        EXPECT_TRUE(prompter.messages().isEmpty());
        EXPECT_TRUE(install.read(lsp()).contains(QByteArray("(setq x_compress ") + c.literal + ") ;"));
        EXPECT_TRUE(install.read(install.varIni()).contains(QByteArray("x_compress=") + c.stored + "\r\n"));
        TearDown();
        SetUp();
    }
}

// A number the field lets pass is one OK saves: one too large even for a double is refused
// when the field is left, not first at OK.
TEST_F(GeneralPage, ANumberTheFieldLetsPassIsNeverRefusedAtOk)
{
    useLocale("fr_FR");
    auto* page = open();
    ASSERT_TRUE(page);
    page->tabControl()->setTab(2);
    // The largest double is about 1.8E+308, so 1E+400 has no value at all. The check gives its
    // message and brings the focus back to the field.
    typeAndLeave(page, "Val6", QStringLiteral("1E+400"));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, legend("FRA", 790));
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Val6"));
    typeAndLeave(page, "Val6", QStringLiteral("1E+38"));
    // 1E+300 is far beyond single precision but fits a double, so it passes; the check merely
    // drops the sign. The count of messages stays at one for both new values.
    typeAndLeave(page, "Val7", QStringLiteral("-1E+300"));
    EXPECT_EQ(text(page, "Val7"), QStringLiteral("1E+300"));
    EXPECT_EQ(prompter.messages().size(), 1);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    EXPECT_TRUE(install.read(lsp()).contains("(setq x_compress 1E+38) ;"));
}

// Root reads whatever the permission bits say: a file nobody may read is tried as an ordinary
// user, the installation opened to them for the time.
class ScopedOrdinaryUser {
public:
    // Does nothing for a process that is not root, whose rights are limited already. Otherwise the
    // folder is opened while root's rights are still there, since the ordinary user could not
    // change its mode, and then the effective user id is changed. The real id stays root, which
    // lets the destructor change back.
    explicit ScopedOrdinaryUser(const QString& root)
    {
        if (::geteuid() != 0)
            return;
        ::chmod(QFile::encodeName(root).constData(), 0755);
        m_active = ::seteuid(65534) == 0;
    }
    // Root's rights return only if the constructor gave them up. A failure is reported, because
    // the tests that follow would otherwise run as the wrong user.
    ~ScopedOrdinaryUser()
    {
        if (m_active) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    // Not copyable: the destructor of a copy would bring root's rights back while the first object
    // is still meant to hold them off.
    ScopedOrdinaryUser(const ScopedOrdinaryUser&) = delete;
    ScopedOrdinaryUser& operator=(const ScopedOrdinaryUser&) = delete;
    // True when the process is still root after the constructor, which means the change of user
    // did not work. A process that was never root gives false, and the test can go on.
    bool failed() const { return ::geteuid() == 0 && !m_active; }

private:
    bool m_active = false;
};

// A var.ini that is there but cannot be read is said so at opening (the page shows the
// defaults) and at OK, which refuses to save over it: it is not called read-only.
TEST_F(GeneralPage, AVarIniThatCannotBeReadIsSaidSoAtOpeningAndAtOk)
{
    struct Case {
        const char* what;
        bool folder; // a folder in its place, or a file nobody may read
    };
    for (const Case& c : {Case{"a folder", true}, Case{"no read right", false}}) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        QDir(install.native(install.varIni())).removeRecursively();
        // The first case puts a folder where the file should be, which fails to open for any user.
        // The second is a proper file with all permission bits cleared, which stops an ordinary
        // user but not root.
        if (c.folder) {
            install.remove(install.varIni());
            QDir().mkpath(install.native(install.varIni()));
        } else {
            install.writeText(install.varIni(), QStringLiteral("[Var_gene]\r\ncadre_usery=900\r\n"));
            ::chmod(QFile::encodeName(install.native(install.varIni())).constData(), 0);
        }
        // Taken with the full rights of the process, before the change of user, since the snapshot
        // reads the installation that the page is not able to read in full.
        const auto before = install.snapshot();
        {
            // The inner block bounds the time spent as an ordinary user. At its end the destructor
            // runs, and the second snapshot, the change of mode and TearDown() have the original
            // rights again.
            ScopedOrdinaryUser user(install.root());
            if (user.failed())
                GTEST_SKIP() << "cannot act as an ordinary user";
            auto* page = open();
            ASSERT_TRUE(page);
            ASSERT_EQ(prompter.messages().size(), 1) << qPrintable(prompter.messages().value(1).text);
            const QString opening = prompter.messages()[0].text;
            EXPECT_TRUE(opening.contains(QStringLiteral("var.ini")) && opening.contains(QStringLiteral("ne peut pas être lu"))
                        && opening.contains(QStringLiteral("valeurs par défaut")))
                << qPrintable(opening);
            // 860 is the default, the same value that the untouched page shows, so nothing was
            // taken from the unreadable file.
            EXPECT_EQ(text(page, "Val0"), QStringLiteral("860"));
            uitest::click(page, "cmdOK");
            EXPECT_FALSE(programEnd.ended());
            ASSERT_EQ(prompter.messages().size(), 2);
            const QString atOk = prompter.messages()[1].text;
            EXPECT_TRUE(atOk.contains(QStringLiteral("ne peut pas être lu"))) << qPrintable(atOk);
            EXPECT_FALSE(atOk.contains(QStringLiteral("lecture seule"))) << qPrintable(atOk);
        }
        EXPECT_EQ(install.snapshot(), before) << "nothing written";
        ::chmod(QFile::encodeName(install.native(install.varIni())).constData(), 0755);
        TearDown();
        SetUp();
    }
}

} // namespace

namespace {

// ---- The desktop's scale ------------------------------------------------------------------

// Whether the opaque pixels of a control's own picture are those of the window's picture at
// the given place (in device pixels).
bool drawnAt(const QImage& window, const QImage& control, QPoint at)
{
    // Counts the opaque pixels that were compared, as those with an alpha below 255 are skipped.
    // Without the count, a fully transparent picture would match any place. For a control of 100
    // by 20 pixels, more than 1000 of them must be opaque.
    int compared = 0;
    for (int y = 0; y < control.height(); ++y)
        for (int x = 0; x < control.width(); ++x) {
            const QRgb pixel = control.pixel(x, y);
            if (qAlpha(pixel) < 255)
                continue;
            if (window.pixel(at.x() + x, at.y() + y) != pixel)
                return false;
            ++compared;
        }
    return compared > control.width() * control.height() / 2;
}

// Run at 100 % with the other tests, and on its own on a screen scaled to DREMLIN_SCALE.
TEST_F(GeneralPage, IsDrawnAtTheDesktopsScaleWithItsDesignedProportions)
{
    const double scale = qEnvironmentVariableIsSet("DREMLIN_SCALE") ? qEnvironmentVariable("DREMLIN_SCALE").toDouble() : 1.0;
    auto* page = open();
    ASSERT_TRUE(page);
    // Stops the test if the screen does not have the scale that the variable names, because every
    // size and place below is worked out from it.
    ASSERT_DOUBLE_EQ(page->devicePixelRatioF(), scale);
    // A logical pixel is 15 twips: 6510 / 15 = 434 and 4320 / 15 = 288. These stay the same at any
    // scale; the picture grabbed below is the one that grows, at 200 % to 868 by 576.
    EXPECT_EQ(page->size(), QSize(434, 288)) << "6510 x 4320 twips, in logical pixels";
    page->tabControl()->setTab(2);
    const QImage shot = page->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(qRound(434 * scale), qRound(288 * scale)));
    uitest::screenshot(page, QStringLiteral("general_scale%1").arg(scale));

    // "OK" at 4080, 3840 twips, 272 x 256 pixels at 100 %; the text box of the 1:50 level symbol
    // on the tab shown.
    for (const auto& [name, designed] : {std::pair{"cmdOK", QPoint(272, 256)}, std::pair{"Text35", QPoint(368, 160)}}) {
        QWidget* control = uitest::control(page, QLatin1String(name));
        ASSERT_TRUE(control) << name;
        // Places are compared in logical pixels, so the designed numbers hold at every scale. Only
        // the comparison of pictures below multiplies them, as the grabbed images are in device
        // pixels.
        EXPECT_EQ(control->mapTo(page, QPoint(0, 0)), designed) << name;
        const QImage own = control->grab().toImage();
        EXPECT_TRUE(drawnAt(shot, own, QPoint(qRound(designed.x() * scale), qRound(designed.y() * scale)))) << name;
    }

    // A picture is drawn at the screen's resolution, not enlarged from a picture at 100 %: at
    // 200 % some pairs of neighbouring device pixels differ.
    if (scale >= 2) {
        // A picture enlarged from 100 % to 200 % consists of blocks of two by two equal pixels.
        // The loops step by two to stay on those blocks and compare the first pixel with its right
        // and lower neighbours, so an enlarged picture would count 0 differences. The bounds with
        // + 1 keep the neighbours inside a picture of odd size.
        const QImage picture = uitest::control(page, QStringLiteral("Image25(1)"))->grab().toImage();
        int finer = 0;
        for (int y = 0; y + 1 < picture.height(); y += 2)
            for (int x = 0; x + 1 < picture.width(); x += 2)
                finer += picture.pixel(x, y) != picture.pixel(x + 1, y) || picture.pixel(x, y) != picture.pixel(x, y + 1);
        EXPECT_GT(finer, 10);
    }
}

} // namespace
