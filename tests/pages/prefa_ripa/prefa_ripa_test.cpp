/*
 * Tests two sister settings pages, prefa and ripa, through their widgets and through the files
 * that OK writes. A Sister record holds what differs between them, so the BothPages tests run once
 * per record, while the SisterPages tests name the page they need. The usual path is open() with
 * or without ini text, checks or clicks on the widgets, OK, then a look at the LISP file and the
 * variables ini once programEnd reports the end. Some tests go on to reopen() and check how the
 * saved text loads again.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/controls.h"
#include "pages/prefa_ripa/prefa_ripa.h"
#include "pages/template/fromtables.h"
#include "pages/template/lists.h"
#include "pages/template/pickers.h"
#include "support/golden.h"
#include "support/ui/appsession.h"

namespace {

// What tells the two sister pages apart in these tests.
struct Sister {
    const char* name;
    const char* word;
    shell::Window window;
    const char* menuButton;
    const char* lsp;        // in the user folder
    const char* section;    // as the loader reads it
    const char* prefix;     // of the shared keys
    const char* comments;   // the comment list's key
    const char* unmatched;  // stored codes that match no choice
    int ownTab;             // the page's own pair choice: its tab, the member the defaults choose, the other
    const char* ownDefault;
    const char* ownOther;
    bool prefa;
};

// The unmatched codes lie just outside what the page knows: ebea differs from the brand EBEA in
// case alone, arrow 7 follows the last style 6, and join 0 precedes the first style 1.
const Sister kPrefa{"prefa", "VPrefa", shell::Window::Prefa, "CmdChoixPrefa", "Var_prefa.lsp", "Var_prefa", "xf_",
                    "lst_comm_f", "ch_prefa=ebea\nxf_typ_fl=7\nxf_typ_ra=0\n", 3, "Image16", "Image17", true};
const Sister kRipa{"ripa", "VRipa", shell::Window::Ripa, "CmdChoixRipa", "VAR_RIPA.LSP", "Var_ripa", "xr_",
                   "lst_comm_r", "bloc_ty_ri=ripad\nxr_typ_fl=7\nxr_typ_ra=0\n", 0, "Image2", "Image1", false};

// The order follows the stored arrow code, starting at 1: code 3 selects Image5 and code 6 selects
// Image8.
const QStringList kArrowPairs{"Image3", "Image4", "Image5", "Image6", "Image7", "Image8"};
const QStringList kJoinPairs{"Image9", "Image10", "Image11"};
// Parts of the arrow preview that a style can hide; style 3 shows them all and style 4 hides them
// all.
const QStringList kArrowPreview{"Line1(0)", "Line1(5)", "Line6(0)", "Line6(1)", "Line7(2)", "Line7(20)", "Text1", "Text3"};
const QStringList kDefaultComments{"Attentes", "B. dalle", "B. radier", "Voir A-A", "Extérieur"};

class SisterPages : public uitest::AppSession {
protected:
    page::SettingsPage* open(const Sister& sister, const std::optional<QString>& varIni = std::nullopt)
    {
        // With no ini text given, an empty string is passed on; reopen() relies on this to get
        // back the ini that OK saved.
        return openPage<page::SettingsPage>(sister.word, varIni.value_or(QString()));
    }
    // Opens again after OK ended the program, as the next start of the program would.
    page::SettingsPage* reopen(const Sister& sister)
    {
        shell::unloadAll();
        uitest::settle();
        // Cleared after the windows are gone, so the values the next page shows come from the
        // saved ini and not from memory.
        store::settings().clear();
        return open(sister);
    }
    void useLocale(const char* name) { m_locale.emplace(QLatin1String(name)); }
    QString lsp(const Sister& sister) const { return QStringLiteral("Variables/demo/") + QLatin1String(sister.lsp); }
    QByteArray written(const Sister& sister) const { return install.read(lsp(sister)); }
    QByteArray ini() const { return install.read(install.varIni()); }

    static QString text(page::SettingsPage* p, const char* name) { return p->get<QLineEdit>(name)->text(); }
    static QStringList comments(page::SettingsPage* p) { return page::listEntries(p->get<QComboBox>("LstModif1")); }
    // Returns the chosen pairs in the order given. Comparing it with a one-item list therefore
    // proves also that no other pair of the group is chosen.
    static QStringList chosen(page::SettingsPage* p, const QStringList& pairs)
    {
        QStringList result;
        for (const QString& pair : pairs)
            if (page::isPairChosen(*p, pair))
                result << pair;
        return result;
    }
    // Asks for the control's own hidden flag, not isVisible(), so a preview part on a tab that is
    // not in front still counts as shown.
    static bool shown(page::SettingsPage* p, const QString& name) { return !p->control(name)->isHidden(); }
    // Types into a field the way a user does, then leaves it with Tab.
    static void retype(page::SettingsPage* p, const char* name, const QString& typed)
    {
        auto* field = p->get<QLineEdit>(name);
        // A field on a hidden tab cannot take the focus, so the tab that contains it comes to the
        // front first. A field outside the tabs leaves the current tab as it is.
        for (int tab = 0; tab < p->tabControl()->count(); ++tab)
            if (p->tabControl()->page(tab)->isAncestorOf(field))
                p->tabControl()->setTab(tab);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        field->insert(typed); // as typed, characters beyond the keyboard's included
        // Leaving the field is part of the test: an emptied Text10 shows Prefa_ again after this
        // step.
        uitest::tab(p);
    }

private:
    std::optional<testsupport::ScopedLocale> m_locale;
};

class BothPages : public SisterPages, public ::testing::WithParamInterface<Sister> {
protected:
    const Sister& sister() const { return GetParam(); }
    // For the name typ_fl this gives xf_typ_fl on prefa and xr_typ_fl on ripa.
    QByteArray key(const char* name) const { return QByteArray(GetParam().prefix) + name; }
};

// ---- Opening and saving ------------------------------------------------------------------

TEST_P(BothPages, OpenOnTheDefaultsAndSaveThemByteForByte)
{
    // Fixed before the page opens, since the texts expected below, such as 1,2 and 3,5, have a
    // decimal comma.
    useLocale("fr_FR");
    auto* page = open(sister());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tabControl()->tab(), 0);
    QStringList tabCaptions;
    for (int tab = 0; tab < 4; ++tab)
        tabCaptions << page->tabControl()->tabCaption(tab);
    EXPECT_EQ(tabCaptions, (QStringList{"Général", "Flèche", "Raccord", "Pastille"}));
    EXPECT_EQ(uitest::focusName(), QStringLiteral("CmdCancel"));
    uitest::settle();
    // QRect::center() rounds to whole pixels, so an offset of one pixel, x and y taken together,
    // is allowed.
    const QPoint offCentre = page->frameGeometry().center() - page->screen()->geometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 1) << "the window opens at the centre of the screen, frame included";

    const std::pair<const char*, const char*> fields[] = {{"Text1", "0"}, {"Text2", "1,2"}, {"Text3", "6"}, {"Text4", "3,5"},
                                                          {"Text5", "2"}, {"Text6", "2"},   {"Text7", "7"}, {"Text8", "1"},
                                                          {"Text9", "2"}};
    for (const auto& [field, shownText] : fields)
        EXPECT_EQ(text(page, field), QString::fromUtf8(shownText)) << field;
    if (sister().prefa) {
        EXPECT_TRUE(page->get<QRadioButton>("Option2")->isChecked()) << "the loader's FIRIPA matches no brand";
        EXPECT_EQ(text(page, "Text10"), QStringLiteral("Prefa_"));
    } else {
        EXPECT_FALSE(page->control("Text9")->isEnabled());
    }
    EXPECT_EQ(chosen(page, kArrowPairs), QStringList{"Image8"});
    EXPECT_EQ(chosen(page, kJoinPairs), QStringList{"Image10"});
    EXPECT_TRUE(page::isPairChosen(*page, sister().ownDefault));
    EXPECT_FALSE(page::isPairChosen(*page, sister().ownOther));
    // Style 6 fills and closes the head and has no mark; join 2 is the empty circle.
    for (const char* element : {"Line1(0)", "Line6(0)", "Shape2"})
        EXPECT_TRUE(shown(page, element)) << element;
    for (const char* element : {"Line6(1)", "Text1", "Text3", "Shape1", "Line5(2)"})
        EXPECT_FALSE(shown(page, element)) << element;
    EXPECT_EQ(comments(page), kDefaultComments);
    EXPECT_EQ(page->get<QComboBox>("LstModif1")->currentText(), QStringLiteral("Attentes"));

    // Counted while the page is open; OK ends the program and the page may go with it.
    const int lines = fromtables::lspLines(*page);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    EXPECT_EQ(written(sister()).count("\r\n"), lines);
    golden::expectEqual(written(sister()), "prefa_ripa", qPrintable(QLatin1String(sister().name) + "_defaults.lsp"));
    golden::expectEqual(ini(), "prefa_ripa", qPrintable(QLatin1String(sister().name) + "_defaults_var.ini"));
}

// When no code matches, the picture pairs stay as designed, and in that state every pair of a
// group reads as chosen. The save then writes one line per chosen pair.
TEST_P(BothPages, StoredCodesThatMatchNoChoiceLeaveTheDesignStateAndSaveEveryMember)
{
    useLocale("en_US");
    auto* page = open(sister(), QStringLiteral("; written by hand\n[Var_gene]\nx_lang=FRA\n\n[%1]\n%2")
                                    .arg(QLatin1String(sister().section), QLatin1String(sister().unmatched)));
    ASSERT_TRUE(page);
    EXPECT_EQ(chosen(page, kArrowPairs), kArrowPairs);
    EXPECT_EQ(chosen(page, kJoinPairs), kJoinPairs);
    for (const QString& element : kArrowPreview + QStringList{"Line5(2)", "Line5(3)", "Shape1", "Shape2"})
        EXPECT_TRUE(shown(page, element)) << qPrintable(element);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    // Six chosen arrow pairs give six setq lines for one key, while the ini has the last style: 6
    // for arrows, 3 for joins.
    EXPECT_EQ(written(sister()).count(QByteArray("(setq ") + key("typ_fl")), 6);
    EXPECT_TRUE(ini().contains(key("typ_fl") + "=6\r\n"));
    EXPECT_TRUE(ini().contains(key("typ_ra") + "=3\r\n"));
    golden::expectEqual(written(sister()), "prefa_ripa", qPrintable(QLatin1String(sister().name) + "_unmatched.lsp"));
    golden::expectEqual(ini(), "prefa_ripa", qPrintable(QLatin1String(sister().name) + "_unmatched_var.ini"));
}

// ---- The load step, one stored value at a time ------------------------------------------

struct LoadCase {
    const Sister& sister;
    const char* stored;
    std::vector<const char*> on;
    std::vector<const char*> off;
};

// Brand names are matched with their case, so EBEA selects Option3 but ebea leaves Option2 on. For
// choi_mod_num_f both 1 and -5 select Image17, while 0 and an empty value select Image16.
TEST_F(SisterPages, EachStoredCodeChoosesItsBrandOrPictureOrKeepsTheDesignChoice)
{
    // clang-format off
    const LoadCase cases[] = {
        {kPrefa, "ch_prefa=COMAX", {"Option4"}, {"Option2", "Option3"}},
        {kPrefa, "ch_prefa=EBEA", {"Option3"}, {"Option2", "Option4"}},
        {kPrefa, "ch_prefa=ebea", {"Option2"}, {"Option3", "Option4"}},
        {kPrefa, "choi_mod_num_f=1", {"Image17"}, {"Image16"}},
        {kPrefa, "choi_mod_num_f=-5", {"Image17"}, {"Image16"}},
        {kPrefa, "choi_mod_num_f=0", {"Image16"}, {"Image17"}},
        {kPrefa, "choi_mod_num_f=", {"Image16"}, {"Image17"}},
        {kPrefa, "xf_typ_fl=3\nxf_typ_ra=1", {"Image5", "Image9"}, {"Image3", "Image8", "Image10", "Image11"}},
        {kRipa, "bloc_ty_ri=RIPAD", {"Image1"}, {"Image2"}},
        {kRipa, "bloc_ty_ri=RIPAA", {"Image2"}, {"Image1"}},
        {kRipa, "bloc_ty_ri=", {"Image2"}, {"Image1"}},
        {kRipa, "xr_typ_fl=4\nxr_typ_ra=3", {"Image6", "Image11"}, {"Image3", "Image8", "Image9", "Image10"}},
    };
    // clang-format on
    for (const LoadCase& c : cases) {
        auto* page = open(c.sister, QStringLiteral("[%1]\n%2\n").arg(QLatin1String(c.sister.section), QLatin1String(c.stored)));
        ASSERT_TRUE(page) << c.stored;
        const auto isOn = [&](const char* name) {
            // Option names answer as radio buttons; the cast yields null for the pictures, which
            // are then asked as pairs.
            if (auto* option = qobject_cast<QRadioButton*>(page->control(name)))
                return option->isChecked();
            return page::isPairChosen(*page, QLatin1String(name));
        };
        for (const char* name : c.on)
            EXPECT_TRUE(isOn(name)) << c.stored << ": " << name;
        for (const char* name : c.off)
            EXPECT_FALSE(isOn(name)) << c.stored << ": " << name;
        // Ends the round without OK, so no case sees values saved by another one.
        shell::unloadAll();
        uitest::settle();
    }
}

// The typed name Plan "B"\2 takes two forms: LISP gets a backslash before each quote and
// backslash, the ini gets the text as it stands, and loading gives the typed text back.
TEST_F(SisterPages, ASavedPlanNameComesBackAndAnEmptyOneShowsTheDefault)
{
    auto* page = open(kPrefa, QStringLiteral("[Var_prefa]\nxf_lay_prefa=Pose_A\n"));
    ASSERT_TRUE(page);
    EXPECT_EQ(text(page, "Text10"), QStringLiteral("Pose_A"));
    retype(page, "Text10", QStringLiteral("Plan \"B\"\\2"));
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    // The literal is split after \xe9 because the f of the next word is a hex digit and would be
    // read as part of the escape.
    EXPECT_TRUE(written(kPrefa).contains(
        "(setq xf_lay_prefa \"Plan \\\"B\\\"\\\\2\") ;Plan a utilis\xe9 pour la pose des pr\xe9" "fabriqu\xe9s\r\n"));
    EXPECT_TRUE(ini().contains("xf_lay_prefa=Plan \"B\"\\2\r\n"));

    page = reopen(kPrefa);
    ASSERT_TRUE(page);
    EXPECT_EQ(text(page, "Text10"), QStringLiteral("Plan \"B\"\\2"));
    retype(page, "Text10", QString());
    EXPECT_EQ(text(page, "Text10"), QStringLiteral("Prefa_"));
    retype(page, "Text10", QStringLiteral("  "));
    EXPECT_EQ(text(page, "Text10"), QStringLiteral("  ")) << "blanks are a name";
}

TEST_F(SisterPages, ARefusedSaveKeepsThePageAndWritesNothing)
{
    auto* page = open(kPrefa);
    ASSERT_TRUE(page);
    // U+2713 has no Latin-1 byte, and the written files hold é as the single byte E9, so this name
    // cannot be stored and the save is refused.
    retype(page, "Text10", QStringLiteral("Plan \u2713"));
    // Text10 is on the first tab; moving away from it makes the later return to tab 0 a real
    // effect of the refusal.
    page->tabControl()->setTab(3);
    // Taken right before the click, so the comparison covers what the click writes and nothing
    // that opening did.
    const auto before = install.snapshot();
    uitest::click(page, "cmdOK");
    EXPECT_FALSE(programEnd.ended());
    EXPECT_EQ(install.snapshot(), before);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("« Nom du plan »"))) << qPrintable(prompter.messages()[0].text);
    EXPECT_EQ(page->tabControl()->tab(), 0) << "the user is taken to the field";
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text10"));
}

// The disabled field shows the stored abc as it is, and the user could not correct it there.
// Saving therefore writes the default 2 to both files and reports it in one message, without
// refusing.
TEST_F(SisterPages, TheFiRipaBlockColourIsShownNotEditableAndCannotBlockASave)
{
    auto* page = open(kRipa, QStringLiteral("[Var_ripa]\nxr_color_bl=abc\n"));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->control("Text9")->isEnabled());
    EXPECT_EQ(text(page, "Text9"), QStringLiteral("abc"));
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    EXPECT_TRUE(written(kRipa).contains("(setq xr_color_bl 2) ;Couleur du bloc\r\n"));
    EXPECT_TRUE(ini().contains("xr_color_bl=2\r\n"));
    ASSERT_EQ(prompter.messages().size(), 1) << "the user is told the value went back to its default";
    EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("« No de couleur »")));
}

// ---- The comment list ---------------------------------------------------------------------

TEST_P(BothPages, AnEmptiedCommentListIsSavedAsAucun)
{
    auto* page = open(sister());
    ASSERT_TRUE(page);
    page->tabControl()->setTab(3);
    // Ten clicks on a list of five entries also cover clicking after the list has run empty.
    for (int i = 0; i < 10; ++i)
        uitest::click(page, "Commande1");
    EXPECT_EQ(comments(page), QStringList());
    EXPECT_FALSE(page->control("Commande1")->isEnabled());
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    EXPECT_TRUE(written(sister()).endsWith(";Liste des commantaires propos\xe9s\r\n(setq " + QByteArray(sister().comments)
                                           + " (list \"Aucun\" ))\r\n"));
    EXPECT_TRUE(ini().contains(sister().comments + QByteArray("=Aucun\r\n")));
    page = reopen(sister());
    ASSERT_TRUE(page);
    EXPECT_EQ(comments(page), QStringList{"Aucun"});
}

// Splitting Un;;Deux; at each semicolon gives four entries, the second and fourth empty. Entries
// are joined by the same sign without escaping, so the added Voir "B";C is one string in LISP but
// comes back from the ini as two entries, five becoming six.
TEST_P(BothPages, CommentEntriesAreWrittenAsTheyStandAndReadBackAtTheirSemicolons)
{
    auto* page = open(sister(), QStringLiteral("[%1]\n%2=Un;;Deux;\n").arg(QLatin1String(sister().section), QLatin1String(sister().comments)));
    ASSERT_TRUE(page);
    EXPECT_EQ(comments(page), (QStringList{"Un", "", "Deux", ""}));
    auto* list = page->get<QComboBox>("LstModif1");
    list->setEditText(QStringLiteral("Voir \"B\";C"));
    uitest::click(page, "Commande2");
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    EXPECT_TRUE(written(sister()).contains(" (list \"Un\" \"\" \"Deux\" \"\" \"Voir \\\"B\\\";C\" ))\r\n"));
    EXPECT_TRUE(ini().contains(sister().comments + QByteArray("=Un;;Deux;;Voir \"B\";C\r\n")));
    page = reopen(sister());
    ASSERT_TRUE(page);
    EXPECT_EQ(comments(page), (QStringList{"Un", "", "Deux", "", "Voir \"B\"", "C"}));
}

TEST_P(BothPages, AListOfOneEmptyEntryBringsTheDefaultListBack)
{
    auto* page = open(sister(), QStringLiteral("[%1]\n%2=Seul\n").arg(QLatin1String(sister().section), QLatin1String(sister().comments)));
    ASSERT_TRUE(page);
    EXPECT_EQ(comments(page), QStringList{"Seul"});
    auto* list = page->get<QComboBox>("LstModif1");
    list->setEditText(QString());
    // Adds the empty text behind Seul; selecting index 0 then makes Commande1 remove Seul and
    // leave the empty entry alone.
    uitest::click(page, "Commande2");
    list->setCurrentIndex(0);
    uitest::click(page, "Commande1");
    EXPECT_EQ(comments(page), QStringList{QString()});
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    EXPECT_TRUE(written(sister()).contains(" (list \"\" ))\r\n"));
    // One empty entry is saved as a key with nothing after the equals sign, which loading takes as
    // no list and replaces with the defaults.
    EXPECT_TRUE(ini().contains(sister().comments + QByteArray("=\r\n")));
    page = reopen(sister());
    ASSERT_TRUE(page);
    EXPECT_EQ(comments(page), kDefaultComments);
}

// ---- Pickers and field checks --------------------------------------------------------------

TEST_P(BothPages, PicturesChooseTheirStyleAndPreview)
{
    auto* page = open(sister());
    ASSERT_TRUE(page);
    page->tabControl()->setTab(1);
    // Style 3 shows every preview part and the next click, on style 4, hides every one, so each
    // part is seen in both states.
    QTest::mouseClick(page->control("Image5(1)"), Qt::LeftButton);
    EXPECT_EQ(chosen(page, kArrowPairs), QStringList{"Image5"});
    for (const QString& element : kArrowPreview)
        EXPECT_TRUE(shown(page, element)) << qPrintable(element);
    QTest::mouseClick(page->control("Image6(1)"), Qt::LeftButton);
    for (const QString& element : kArrowPreview)
        EXPECT_FALSE(shown(page, element)) << qPrintable(element);
    // Style 1 is the open arrow with a mark: the mark's fields return while Line6(0) stays hidden.
    QTest::mouseClick(page->control("Image3(1)"), Qt::LeftButton);
    EXPECT_EQ(chosen(page, kArrowPairs), QStringList{"Image3"});
    for (const char* element : {"Line6(1)", "Text1", "Text3"})
        EXPECT_TRUE(shown(page, element)) << element;
    EXPECT_FALSE(shown(page, "Line6(0)"));
    EXPECT_EQ(text(page, "Text1"), QStringLiteral("0")) << "hidden fields keep their texts";

    page->tabControl()->setTab(2);
    QTest::mouseClick(page->control("Image11(1)"), Qt::LeftButton);
    EXPECT_EQ(chosen(page, kJoinPairs), QStringList{"Image11"});
    EXPECT_TRUE(shown(page, "Shape1")) << "the solid circle";
    EXPECT_FALSE(shown(page, "Shape2"));
    // Uses index 0 where the clicks above used 1: a click on the other picture of a pair must
    // choose it too.
    QTest::mouseClick(page->control("Image9(0)"), Qt::LeftButton);
    EXPECT_TRUE(shown(page, "Line5(3)"));
    EXPECT_FALSE(shown(page, "Shape1"));

    // The page's own pair is on tab 3 for prefa and on tab 0 for ripa, and it must be in front to
    // take the click.
    page->tabControl()->setTab(sister().ownTab);
    QTest::mouseClick(page->control(QLatin1String(sister().ownOther) + QStringLiteral("(1)")), Qt::LeftButton);
    EXPECT_TRUE(page::isPairChosen(*page, sister().ownOther));
    EXPECT_FALSE(page::isPairChosen(*page, sister().ownDefault));
    const int lines = fromtables::lspLines(*page);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray lsp = written(sister());
    EXPECT_TRUE(lsp.contains("(setq " + key("typ_fl") + " 1) ;Style de la fl\xe9" "che des champ - < ouverte avec marque\r\n"));
    EXPECT_TRUE(lsp.contains("(setq " + key("typ_ra") + " 1) ;Style de raccord de la sortie des pastilles - croix\r\n"));
    EXPECT_EQ(lsp.count("\r\n"), lines);
}

// ---- Keyboard, buttons and looks ------------------------------------------------------------

TEST_P(BothPages, CancelHoldsTheFocusFirstAndEscapeLeavesWithoutWriting)
{
    auto* page = open(sister());
    ASSERT_TRUE(page);
    EXPECT_EQ(uitest::focusName(), QStringLiteral("CmdCancel"));
    const QStringList order = fromtables::tabRound(*page);
    for (const char* mark : {"Text1", "Text3"})
        EXPECT_FALSE(order.contains(QLatin1String(mark))) << mark << ": the mark's fields are hidden with arrow style 6";
    QStringList visited{uitest::focusName()};
    // Grows by one name per pass, so the loop ends after size - 1 tabs even if the focus gets
    // stuck.
    while (visited.size() < order.size()) {
        uitest::tab(page);
        visited << uitest::focusName();
    }
    EXPECT_EQ(visited, order);

    const auto before = install.snapshot();
    // Goes to whichever control the round ended on, so Escape must work without Cancel having the
    // focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(programEnd.ended());
    EXPECT_EQ(install.snapshot(), before);
}

TEST_P(BothPages, TheMenuOpensThePageAndChoisirDropsWhatWasTyped)
{
    auto* menu = start();
    ASSERT_TRUE(menu);
    uitest::click(menu, sister().menuButton);
    uitest::settle();
    auto* page = qobject_cast<page::SettingsPage*>(shell::loadedWindow(sister().window));
    ASSERT_TRUE(page);
    EXPECT_EQ(loadedWindows().size(), 1);
    page->get<QLineEdit>("Text6")->setText(QStringLiteral("9"));
    uitest::click(page, "Command1");
    uitest::settle();
    menu = shell::loadedWindow(shell::Window::Menu);
    ASSERT_TRUE(menu);
    uitest::click(menu, sister().menuButton);
    uitest::settle();
    // The page is looked up again because Command1 replaced it with the menu, and the old pointer
    // must not be used.
    page = qobject_cast<page::SettingsPage*>(shell::loadedWindow(sister().window));
    ASSERT_TRUE(page);
    EXPECT_EQ(text(page, "Text6"), QStringLiteral("2"));
    EXPECT_FALSE(install.exists(lsp(sister())));
}

INSTANTIATE_TEST_SUITE_P(Sisters, BothPages, ::testing::Values(kPrefa, kRipa),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
