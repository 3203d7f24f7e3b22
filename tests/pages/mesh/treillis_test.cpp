/*
 * Drives the mesh page by clicks and keys, then checks its controls, the LSP file and var.ini
 * written by OK. A test opens the page on a given [Var_treil] section, reads the choices back
 * through chosen() and make(), and saves. Tests with several cases unload the page after each one,
 * and what OK wrote stays on disk until it is removed or overwritten. Much of it turns on
 * ch_artec, a single key holding either a make's code or a version's code (8 standard, 9 old).
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

#include "forms/controls.h"
#include "pages/mesh/treillis.h"
#include "pages/template/fromtables.h"
#include "pages/template/pickers.h"
#include "pages/template/savestep.h"
#include "support/golden.h"
#include "support/ui/appsession.h"

namespace {

using mesh::CTreillisForm;

// The names in the make group, used both to find the chosen make and to list where the focus must
// not land. The version buttons, Option11 and Option12, are left out on purpose: they are chosen
// independently of the make.
const char* const kMakes[] = {"Option1", "Option2", "Option5", "Option6", "Option7", "Option8", "Option9", "Option10"};

// Adds no state of its own: the helpers take the page as an argument, because a test that reopens
// works with a new pointer each time.
class TreillisPage : public uitest::AppSession {
protected:
    // With no argument the var.ini already on disk is what the page loads. The reopening test
    // relies on this, and a case that wants no stored value must remove the file first.
    CTreillisForm* open(const QString& varIni = QString()) { return openPage<CTreillisForm>("VTreil", varIni); }
    // Only unloads the page and lets pending events run; the caller still has to call open() and
    // drop the old pointer.
    void reopen() { shell::unloadAll(); uitest::settle(); }
    // OK, then the two files it wrote.
    std::pair<QByteArray, QByteArray> save(CTreillisForm* page)
    {
        uitest::click(page, "cmdOK");
        // An ASSERT needs a function returning void, so a refused OK is only recorded here and the
        // files are returned as they stand.
        EXPECT_TRUE(programEnd.ended());
        return {install.read(lsp()), install.read(install.varIni())};
    }
    QString lsp() const { return QStringLiteral("Variables/demo/VAR_TREI.LSP"); }

    // Answers for three kinds of control by name: a picture pair, a radio button, or else a check
    // box.
    static bool chosen(CTreillisForm* page, const char* name)
    {
        if (QByteArray(name).startsWith("Image"))
            return page::isPairChosen(*page, QLatin1String(name));
        // The cast gives null for anything but a radio button, which leads on to the check box
        // below.
        if (auto* option = qobject_cast<QRadioButton*>(page->control(name)))
            return option->isChecked();
        return page->get<QCheckBox>(name)->isChecked();
    }
    // The chosen make, or "" when none is.
    static QString make(CTreillisForm* page)
    {
        // Names are joined instead of stopping at the first, so two makes chosen at once give a
        // text such as "Option1Option8", which equals no expected value.
        QString found;
        for (const char* name : kMakes)
            if (chosen(page, name))
                found += QLatin1String(name);
        return found;
    }
    static QString text(CTreillisForm* page, const char* name) { return page->get<QLineEdit>(name)->text(); }
};

TEST_F(TreillisPage, OpensWithTheDefaultsAndSavesThemByteForByte)
{
    auto* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), install.legend(QStringLiteral("FRA"), 688));
    EXPECT_EQ(page->tabControl()->tab(), 0);
    const QPoint offCentre = page->frameGeometry().center() - page->screen()->geometry().center();
    // Centres are rounded to whole pixels, so each axis may be off by one; a total of 2 allows for
    // both.
    EXPECT_LE(offCentre.manhattanLength(), 2);
    EXPECT_EQ(uitest::focusName(), QStringLiteral("CmdCancel"));
    for (const char* on : {"Image1", "Option8", "Option11", "Option3", "Check1"})
        EXPECT_TRUE(chosen(page, on)) << on;
    for (const char* off : {"Image2", "Option12", "Option4"})
        EXPECT_FALSE(chosen(page, off)) << off;
    EXPECT_EQ(make(page), QStringLiteral("Option8"));
    EXPECT_EQ(text(page, "Text1"), QStringLiteral("30"));
    EXPECT_EQ(text(page, "Text2"), QStringLiteral("50"));
    EXPECT_EQ(text(page, "Text3"), QStringLiteral("1"));

    // Asked of the page before OK ends the program. It checks the number of CRLF line ends
    // independently of the golden text.
    const int lines = fromtables::lspLines(*page);
    const auto [written, ini] = save(page);
    EXPECT_EQ(written.count("\r\n"), lines);
    golden::expectEqual(written, "mesh", "defaults.lsp");
    golden::expectEqual(ini, "mesh", "defaults_var.ini");
}

// The makes lie outside the window, so the keyboard does not reach them: Tab and Shift+Tab
// never stop on one, and the arrow keys on the version's group move no make. OK pressed with
// Enter writes the make the page loaded, and the version's line.
struct KeyboardMakeCase {
    const char* stored; // ch_artec, or nullptr for no var.ini
    const char* make;   // chosen on opening, and still when OK is pressed
    const char* line;
};

TEST_F(TreillisPage, TheKeyboardLeavesTheMakesOutsideTheWindowAlone)
{
    // clang-format off
    const KeyboardMakeCase cases[] = {
        {nullptr, "Option8",  "(setq ch_artec 5) ;Utilise le type Artec 500\r\n"},
        {"7",     "Option10", "(setq ch_artec 7) ;Utilise le type ATM\r\n"},
    };
    // clang-format on
    const QStringList makes = [] {
        QStringList names;
        for (const char* name : kMakes)
            names << QLatin1String(name);
        return names;
    }();
    for (const KeyboardMakeCase& c : cases) {
        const QString label = QLatin1String(c.stored ? c.stored : "-");
        // An earlier round's OK has written var.ini; without this a case with no stored value
        // would open on that round's choices.
        install.remove(install.varIni());
        auto* page = open(c.stored ? QStringLiteral("[Var_treil]\nch_artec=%1\n").arg(QLatin1String(c.stored)) : QString());
        ASSERT_TRUE(page) << qPrintable(label);
        EXPECT_EQ(make(page), QLatin1String(c.make)) << qPrintable(label);
        for (Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier}) {
            const QString first = uitest::focusName();
            // The step comes before the test because the focus starts on the very control that
            // ends the round. A failure recorded anywhere in the test also stops it, so one fault
            // is not reported at every stop.
            do {
                uitest::key(page, Qt::Key_Tab, direction);
                EXPECT_FALSE(makes.contains(uitest::focusName())) << qPrintable(label);
                // Round the version's group and back: the make stays.
                if (uitest::focusName() == QLatin1String("Option11")) {
                    // Down leaves Option11 and Up returns to it, so the version is standard again
                    // and the code 8 line is still the one expected below.
                    uitest::key(page, Qt::Key_Down);
                    uitest::key(page, Qt::Key_Up);
                }
            } while (uitest::focusName() != first && !::testing::Test::HasFailure());
        }
        EXPECT_EQ(make(page), QLatin1String(c.make)) << qPrintable(label);
        EXPECT_TRUE(chosen(page, "Option11")) << qPrintable(label);

        // The limit of 40 ends the search even if Tab never reaches OK.
        for (int i = 0; i < 40 && uitest::focusName() != QLatin1String("cmdOK"); ++i)
            uitest::tab(page);
        uitest::key(page, Qt::Key_Return);
        ASSERT_TRUE(programEnd.ended()) << qPrintable(label);
        const QByteArray written = install.read(lsp());
        // The make's line must come directly before the version's. The count of 2 below then rules
        // out a further ch_artec line elsewhere in the file.
        const QByteArray lines = QByteArray(c.line) + "(setq ch_artec 8) ;Utilise le type Artec 500\r\n";
        EXPECT_EQ(written.mid(written.indexOf("(setq ch_artec"), lines.size()), lines) << qPrintable(label);
        EXPECT_EQ(written.count("(setq ch_artec"), 2) << qPrintable(label);
        reopen();
    }
}

// The make and the version share ch_artec. Whatever was chosen, reopening shows it again and
// the next OK writes the same files: var.ini keeps the make's code while the version is the
// one a make's code brings back, and the version's code otherwise.
struct MeshTypeCase {
    const char* stored;  // ch_artec, or nullptr for no var.ini
    const char* click;   // a version button clicked before OK, or nullptr
    const char* lines;   // the ch_artec lines written
    const char* kept;    // var.ini's ch_artec
    const char* make;    // the make shown on reopening
    const char* version; // the version shown on reopening
};

TEST_F(TreillisPage, TheMeshTypeSurvivesEverySave)
{
    // Codes 5 and 8 carry the same trailing text, so only the number tells the make's line from
    // the standard version's.
    const char* const make5 = "(setq ch_artec 5) ;Utilise le type Artec 500\r\n";
    const char* const standard = "(setq ch_artec 8) ;Utilise le type Artec 500\r\n";
    const char* const old = "(setq ch_artec 9) ;Utilise les anciennes versions\r\n";
    // clang-format off
    const MeshTypeCase cases[] = {
        {nullptr, nullptr,    "5 8", "5", "Option8", "Option11"},
        {"3",     nullptr,    "3 8", "3", "Option6", "Option11"},
        {"8",     nullptr,    "8",   "8", "",        "Option11"},
        {"9",     nullptr,    "9",   "9", "",        "Option12"},
        {"9",     "Option11", "8",   "8", "",        "Option11"},
        {"x",     nullptr,    "8",   "8", "",        "Option11"},
        // "Anciennes versions" with a make: a make's code would bring the standard version
        // back, so the version's code is kept and the make goes.
        {nullptr, "Option12", "5 9", "9", "",        "Option12"},
    };
    // clang-format on
    const auto lineOf = [&](const QString& code) -> QByteArray {
        if (code == QLatin1String("5"))
            return make5;
        if (code == QLatin1String("8"))
            return standard;
        if (code == QLatin1String("9"))
            return old;
        // Among the cases only code 3 gets here. Another make needs its own branch, as its text
        // differs: code 7, for instance, is written with "ATM".
        return "(setq ch_artec " + code.toLatin1() + ") ;Utilise le type Bimatte\r\n";
    };
    for (const MeshTypeCase& c : cases) {
        const QString label = QStringLiteral("%1/%2").arg(QLatin1String(c.stored ? c.stored : "-"), QLatin1String(c.click ? c.click : "-"));
        install.remove(install.varIni());
        // With the old LSP file gone, the text read after OK cannot be left over from the previous
        // case.
        install.remove(lsp());
        auto* page = open(c.stored ? QStringLiteral("[Var_treil]\nch_artec=%1\n").arg(QLatin1String(c.stored)) : QString());
        ASSERT_TRUE(page) << qPrintable(label);
        if (c.click) {
            // The version buttons belong to the tab of index 2, so it is brought forward before
            // the click.
            page->tabControl()->setTab(2);
            uitest::click(page, c.click);
        }
        const auto [firstLsp, firstIni] = save(page);
        QByteArray lines;
        // Each code becomes one full line, in order: "5 9" gives the make's line followed by the
        // old version's, "8" a single line.
        for (const QString& code : QString::fromLatin1(c.lines).split(QLatin1Char(' ')))
            lines += lineOf(code);
        const qsizetype at = firstLsp.indexOf("(setq ch_artec");
        EXPECT_EQ(firstLsp.mid(at, lines.size()), lines) << qPrintable(label);
        EXPECT_EQ(firstLsp.count("(setq ch_artec"), lines.count("(setq ch_artec")) << qPrintable(label);
        // The line ends on both sides tie the match to a whole line, so a longer key ending in
        // ch_artec, or a longer value such as 50 for 5, does not pass.
        EXPECT_TRUE(firstIni.contains("\r\nch_artec=" + QByteArray(c.kept) + "\r\n")) << qPrintable(label);
        reopen();

        // No text is passed, so the page loads the var.ini the first OK has just written.
        page = open();
        ASSERT_TRUE(page) << qPrintable(label);
        EXPECT_EQ(make(page), QLatin1String(c.make)) << qPrintable(label);
        EXPECT_TRUE(chosen(page, c.version)) << qPrintable(label);
        const auto [secondLsp, secondIni] = save(page);
        EXPECT_EQ(secondIni, firstIni) << qPrintable(label);
        // True only for the "5 9" case. The first OK wrote both lines but var.ini kept 9 alone, so
        // the reopened page has no make and the second LSP file is the first without the code 5
        // line. A case with another make would need that make's line removed instead.
        if (QLatin1String(c.make) == QLatin1String("") && QByteArray(c.lines).contains(' '))
            EXPECT_EQ(secondLsp, QByteArray(firstLsp).replace(make5, "")) << qPrintable(label) << ": the make's line goes";
        else
            EXPECT_EQ(secondLsp, firstLsp) << qPrintable(label);
        reopen();
    }
}

// The stored text is a complete key=value line, unlike the bare codes of the other tables.
// Controls named in neither list are not checked.
struct LoadCase {
    const char* stored; // Var_treil lines
    std::vector<const char*> on;
    std::vector<const char*> off;
};

// Values are matched as text: "ch_artec" with a blank before the 5 does not choose Option8 as a
// plain 5 does, and "Inf " with its trailing blank chooses Option4 where "inf" chooses Option3.
// For choi_mod_tnum, 7 and even abc count as 1.
TEST_F(TreillisPage, EachStoredValueChoosesItsOptionOrKeepsTheDesignChoice)
{
    // clang-format off
    const LoadCase cases[] = {
        {"ch_artec=0", {"Option2", "Option11"}, {"Option12"}},
        {"ch_artec=7", {"Option10", "Option11"}, {"Option12"}},
        {"ch_artec=8", {"Option11"}, {"Option8", "Option12"}},
        {"ch_artec=9", {"Option12"}, {"Option8", "Option11"}},
        {"ch_artec=10", {"Option11"}, {"Option1", "Option8", "Option12"}},
        {"ch_artec=\" 5\"", {"Option11"}, {"Option8"}},
        {"ch_artec=x", {"Option11"}, {"Option8"}},
        {"layere=sup", {"Option4"}, {"Option3"}},
        {"layere=Sup", {"Option4"}, {"Option3"}},
        {"layere=inf", {"Option3"}, {"Option4"}},
        {"layere=\"Inf \"", {"Option4"}, {"Option3"}},
        {"cotat_tr=0", {}, {"Check1"}},
        {"cotat_tr=2", {"Check1"}, {}},
        {"choi_mod_tnum=1", {"Image2"}, {"Image1"}},
        {"choi_mod_tnum=7", {"Image2"}, {"Image1"}},
        {"choi_mod_tnum=abc", {"Image2"}, {"Image1"}},
    };
    // clang-format on
    for (const LoadCase& c : cases) {
        auto* page = open(QStringLiteral("[Var_treil]\n") + QString::fromUtf8(c.stored) + QLatin1Char('\n'));
        ASSERT_TRUE(page) << c.stored;
        for (const char* name : c.on)
            EXPECT_TRUE(chosen(page, name)) << c.stored << ": " << name;
        for (const char* name : c.off)
            EXPECT_FALSE(chosen(page, name)) << c.stored << ": " << name;
        reopen();
    }
}

TEST_F(TreillisPage, EitherPictureOfAPairChoosesTheOrientation)
{
    auto* page = open();
    ASSERT_TRUE(page);
    // The grey look, shown while the pair is not chosen.
    QTest::mouseClick(page->control("Image2(1)"), Qt::LeftButton);
    EXPECT_TRUE(chosen(page, "Image2"));
    EXPECT_FALSE(chosen(page, "Image1"));
    // isHidden() reports the control's own flag, whatever its parents show. The grey picture of
    // the chosen pair is hidden and that of the other pair is not.
    EXPECT_TRUE(page->control("Image2(1)")->isHidden());
    EXPECT_FALSE(page->control("Image1(1)")->isHidden());
    const auto [written, ini] = save(page);
    // The file is compared as single bytes, \xe9 being the accented e. The escape ends there only
    // because the next letter, r, is not a hexadecimal digit. The second literal checks that
    // rec_min_trans follows directly.
    EXPECT_TRUE(written.startsWith("(setq choi_mod_tnum 1) ;Orientation du num\xe9ro de la pastille - Horizontale\r\n"
                                   "(setq rec_min_trans"));
    EXPECT_TRUE(ini.contains("choi_mod_tnum=1\r\n"));
}

TEST_F(TreillisPage, EachTabCaptionsItsOwnControls)
{
    // Set before the page opens, so that the captions checked first are those given on opening.
    install.useLanguage(QStringLiteral("ENG"));
    auto* page = open();
    ASSERT_TRUE(page);
    const auto legend = [&](int n) { return install.legend(QStringLiteral("ENG"), n); };
    EXPECT_EQ(page->windowTitle(), legend(688));
    const std::pair<const char*, int> captions[] = {
        {"Cadre2", 457}, {"Etiquette1", 977}, {"Option11", 2149}, {"Option10", 1971}, {"Check1", 976}};
    for (const auto& [name, n] : captions)
        EXPECT_EQ(forms::Form::caption(page->control(name)), legend(n)) << name;
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(page->tabControl()->tabCaption(tab), legend(std::array{809, 968, 388, 315}[tab]));
    // Selecting a tab captions its controls again from the catalogue.
    page->get<QRadioButton>("Option12")->setText(QString());
    // Option12 has just been blanked, so its caption can only come from this change of tab;
    // otherwise the text set on opening would satisfy the check.
    page->tabControl()->setTab(2);
    EXPECT_EQ(page->get<QRadioButton>("Option12")->text(), legend(2150));
}

} // namespace
