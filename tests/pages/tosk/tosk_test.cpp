/*
 * Drives the VTosk page as a user would: it opens the page on a given var.ini text, clicks and
 * types, then checks what is shown and what OK writes to the LSP file and to var.ini. The fixture
 * supplies the opening, the visibility and picker questions and the typing that the tests share.
 * Wherever OK is meant to succeed, a test first asserts that the program ended and only then reads
 * the written files. Decimal texts depend on the default locale, so tests that expect them set it
 * before opening the page, and TearDown puts the old one back.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/controls.h"
#include "pages/template/pickers.h"
#include "pages/tosk/tosk.h"
#include "pages/template/fromtables.h"
#include "support/golden.h"
#include "support/ui/appsession.h"

namespace {

using tosk::CToskForm;

// Names without an index: each stands for two pictures, (0) and (1), of one style. The digit
// equals the stored xm_typ_fl code, so code 5 is Image5.
const QStringList kArrowPairs{"Image1", "Image2", "Image3", "Image4", "Image5", "Image6"};
// The tie codes start again at 1: xm_typ_ac=2 selects Image8 and 3 selects Image9.
const QStringList kTiePairs{"Image7", "Image8", "Image9"};
// Shown by styles 3 and 6, which also show the closing line Line6(0).
const char* const kFill[] = {"Line1(0)", "Line1(1)", "Line1(2)", "Line1(3)", "Line1(4)", "Line1(5)"};
// Shown by styles 1 to 3 and hidden by 4 to 6. Text6 and Text8 are input fields, so hiding the
// mark also hides values that must still be saved.
const char* const kMark[] = {"Line6(10)", "Line7(12)", "Line7(13)", "Line7(14)", "Line7(15)",
                             "Line7(16)", "Line7(23)", "Text6", "Text8"};
// Always part of the arrow preview, whatever the style.
const char* const kArrowAlways[] = {"Line6(7)", "Line6(8)", "Line7(17)", "Line7(21)", "Line7(28)",
                                    "Line7(11)", "Line7(22)", "Line7(29)", "Text7", "Text9"};

// Any test may change the default locale, which belongs to the whole process, so the fixture
// remembers it at construction and restores it at the end.
class ToskPage : public uitest::AppSession {
protected:
    // With no argument a null text is passed, and the page comes up in its default state.
    // Otherwise the text is a var.ini section, such as [Var_tosk] followed by key lines. Callers
    // assert the returned pointer before using it.
    CToskForm* open(const QString& varIni = QString())
    {
        return openPage<CToskForm>("VTosk", varIni);
    }
    // Only unloads and lets pending events finish; the next open() brings up the new page. Loops
    // call it after each case, and the page pointer from before is not used again.
    void reopen()
    {
        shell::unloadAll();
        uitest::settle();
    }
    // Pins the regional settings for the test: decimal defaults are shown, and saved, in them.
    void useLocale(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    // GoogleTest runs this after a failed ASSERT too, so a test that stops halfway does not leave
    // its locale to the next one. The override hides the base version, which therefore has to be
    // called here.
    void TearDown() override
    {
        QLocale::setDefault(m_regional);
        uitest::AppSession::TearDown();
    }
    QString lsp() const { return QStringLiteral("Variables/demo/VAR_TOSK.LSP"); }
    // Gives the text as displayed, with the regional decimal mark, not a parsed number.
    static QString text(CToskForm* page, const char* name) { return page->get<QLineEdit>(QLatin1String(name))->text(); }
    // Asks whether the control would be visible if the page were, so the answer does not depend on
    // the window itself being on screen. A hidden parent in between counts as hidden.
    static bool shown(CToskForm* page, const char* name) { return page->control(QLatin1String(name))->isVisibleTo(page); }
    // The pairs of a picker group that show their selected look.
    static QStringList chosen(CToskForm* page, const QStringList& pairs)
    {
        // A list, not one name, because a group can show several selected pairs at once, and shows
        // all of them when the stored code matches none. The order is that of the argument, so the
        // result compares directly with kArrowPairs or kTiePairs.
        QStringList result;
        for (const QString& pair : pairs)
            if (page::isPairChosen(*page, pair))
                result << pair;
        return result;
    }

    // Leaves the field as the user does: enter it, type (replacing the selected text), Tab.
    void typeAndLeave(CToskForm* page, const char* field, const QString& typed)
    {
        auto* edit = page->get<QLineEdit>(QLatin1String(field));
        // The field's tab comes to the front first, since a widget that is not visible cannot take
        // the keyboard focus at once.
        page->tabControl()->setTab(tabOf(page, edit));
        // With the Tab reason a QLineEdit selects its whole text on entry, so the typed keys
        // replace the old value. With a plain setFocus() they would be added to it.
        edit->setFocus(Qt::TabFocusReason);
        // An empty text would send no key at all and leave the old value; Delete removes the
        // selection instead.
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, typed);
        uitest::tab(page);
    }

private:
    // Searches by ancestry, so a control nested in group boxes is found too. For a control on no
    // tab page it returns the current tab, which makes the setTab() call in typeAndLeave() change
    // nothing.
    static int tabOf(CToskForm* page, QWidget* control)
    {
        forms::TabControl* tabs = page->tabControl();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->page(i)->isAncestorOf(control))
                return i;
        return tabs->tab();
    }
    // A default-built QLocale takes the default in force. GoogleTest builds a new fixture for each
    // test, so this is the locale from before any useLocale() call.
    QLocale m_regional;
};

TEST_F(ToskPage, OpensInItsDefaultStateAndSavesItByteForByte)
{
    useLocale("fr_FR");
    auto* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), install.legend(QStringLiteral("FRA"), 804));
    EXPECT_EQ(page->tabControl()->tab(), 0);
    EXPECT_EQ(uitest::focusName(), QStringLiteral("CmdCancel"));
    // Centred before it is first shown, when the window's frame is not known yet.
    const QPoint offCentre = page->frameGeometry().center() - page->screen()->geometry().center();
    // QRect::center() rounds to whole pixels, so a small difference is allowed instead of an exact
    // match.
    EXPECT_LE(std::abs(offCentre.x()), 2) << "the window opens at the centre of the screen";
    EXPECT_LE(std::abs(offCentre.y()), 2) << "the window opens at the centre of the screen";
    const QStringList expected{"1,5", "3", "CACHE", "7", "1", "0", "4", "6", "6", "3", "6", "6"};
    // Control numbers start at 1 and the list at 0: expected[2], CACHE, is checked against Text3.
    for (int i = 0; i < expected.size(); ++i) {
        const QByteArray field = "Text" + QByteArray::number(i + 1);
        EXPECT_EQ(text(page, field.constData()), expected[i]) << field.constData();
    }
    EXPECT_EQ(chosen(page, kArrowPairs), QStringList{"Image1"});
    EXPECT_EQ(chosen(page, kTiePairs), QStringList{"Image7"});
    // Arrow style 1: the two sides of the head and the mark, no closing line, no fill.
    for (const char* mark : kMark)
        EXPECT_TRUE(shown(page, mark)) << mark;
    EXPECT_FALSE(shown(page, "Line6(0)"));
    EXPECT_FALSE(shown(page, "Line1(0)"));
    // Tie style 1 is drawn with two lines; Shape1 and Shape2 belong to tie styles 2 and 3.
    EXPECT_TRUE(shown(page, "Line5(2)") && shown(page, "Line5(3)"));
    EXPECT_FALSE(shown(page, "Shape1") || shown(page, "Shape2"));

    // Counted from the page before the click, because OK ends the program.
    const int lines = fromtables::lspLines(*page);

    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    // Each LSP line ends in CR LF, so a lost or doubled line shows as a wrong count before the
    // byte comparison.
    EXPECT_EQ(written.count("\r\n"), lines);
    golden::expectEqual(written, "tosk", "defaults.lsp");
    golden::expectEqual(install.read(install.varIni()), "tosk", "defaults_var.ini");
}

TEST_F(ToskPage, TheWindowCanBeResizedAndItsControlsKeepTheirPlaces)
{
    auto* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), QSize(336, 225)) << "the designed client area";
    EXPECT_TRUE(page->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Geometry is relative to the parent, so an equal rectangle after the resize means that the
    // button neither stretched nor followed the corner.
    const QRect ok = page->control("cmdOK")->geometry();
    page->resize(500, 400);
    uitest::settle();
    EXPECT_EQ(page->size(), QSize(500, 400));
    EXPECT_EQ(page->control("cmdOK")->geometry(), ok);
}

TEST_F(ToskPage, TabKeyFollowsTheDesignedFocusOrder)
{
    auto* page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(uitest::focusName(), QStringLiteral("CmdCancel"));
    const QStringList order = fromtables::tabRound(*page);
    QStringList visited{uitest::focusName()};
    // The control focused at opening is already in the list, so n controls take n-1 presses.
    // Counting the presses, not waiting for the first control to come back, ends the loop even if
    // the focus sticks somewhere.
    while (visited.size() < order.size()) {
        uitest::tab(page);
        visited << uitest::focusName();
    }
    EXPECT_EQ(visited, order);
}

// ---- Stored styles: compared as numbers; a code that matches nothing leaves the group as
// built, and OK then writes every member of it ----------------------------------------------

struct StoredStyleCase {
    // Placed under the [Var_tosk] header. A key left out keeps its default, which is why the 6.0
    // case still expects Image7.
    const char* stored; // Var_tosk lines
    QStringList arrows; // the arrow pairs chosen
    QStringList ties;
};

TEST_F(ToskPage, StoredStylesAreComparedAsNumbers)
{
    useLocale("en_US");
    // As numbers, 05, " 2 " and 6.0 equal 5, 2 and 6, and each picks one pair. 7, 0, -1 and 2.5
    // are numbers without a style, while abc and croix are no numbers; both kinds leave every pair
    // chosen. 2.5 is not rounded to 2.
    const StoredStyleCase cases[] = {
        {"xm_typ_fl=2\nxm_typ_ac=3", {"Image2"}, {"Image9"}},
        {"xm_typ_fl=05\nxm_typ_ac= 2 ", {"Image5"}, {"Image8"}},
        {"xm_typ_fl=6.0", {"Image6"}, {"Image7"}},
        {"xm_typ_fl=7\nxm_typ_ac=0", kArrowPairs, kTiePairs},
        {"xm_typ_fl=abc\nxm_typ_ac=croix", kArrowPairs, kTiePairs},
        {"xm_typ_fl=2.5\nxm_typ_ac=-1", kArrowPairs, kTiePairs},
    };
    for (const StoredStyleCase& c : cases) {
        auto* page = open(QStringLiteral("[Var_tosk]\n") + QLatin1String(c.stored) + QLatin1Char('\n'));
        ASSERT_TRUE(page) << c.stored;
        EXPECT_EQ(chosen(page, kArrowPairs), c.arrows) << c.stored;
        EXPECT_EQ(chosen(page, kTiePairs), c.ties) << c.stored;
        reopen();
    }
}

TEST_F(ToskPage, AStoredCodeThatMatchesNoStyleShowsTheWholePreviewAndSavesEveryStyle)
{
    auto* page = open(QStringLiteral("[Var_tosk]\nxm_typ_fl=9\nxm_typ_ac=0\nxm_la_fl=abc\n"));
    ASSERT_TRUE(page);
    for (const char* element : {"Line1(0)", "Line1(5)", "Line6(0)", "Line6(10)", "Text6", "Text8", "Line5(2)",
                                "Line5(3)", "Shape1", "Shape2"})
        EXPECT_TRUE(shown(page, element)) << element;
    EXPECT_EQ(text(page, "Text7"), QStringLiteral("abc")) << "shown as stored";
    EXPECT_TRUE(prompter.messages().isEmpty()) << "the load step tests nothing";

    // The stored abc would make OK refuse the save, so a number takes its place before the click.
    page->get<QLineEdit>("Text7")->setText(QStringLiteral("4"));
    const int lines = fromtables::lspLines(*page);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_EQ(written.count("\r\n"), lines);
    // endsWith checks the order as well as the text: the styles come last, one line for each
    // member, arrows before ties. Accented letters are single Latin-1 bytes. The literals break
    // after \xe9 because a hex escape takes in every hex digit that follows, and the c of "che" is
    // one.
    EXPECT_TRUE(written.endsWith("(setq x_typ_fl 1) ;Style de la fl\xe9" "che des champ - < ouverte avec marque\r\n"
                                 "(setq x_typ_fl 2) ;Style de la fl\xe9" "che des champ - < ferm\xe9" "e avec marque\r\n"
                                 "(setq x_typ_fl 3) ;Style de la fl\xe9" "che des champ - < pleine avec marque\r\n"
                                 "(setq x_typ_fl 4) ;Style de la fl\xe9" "che des champ - < ouverte sans marque\r\n"
                                 "(setq x_typ_fl 5) ;Style de la fl\xe9" "che des champ - < ferm\xe9" "e sans marque\r\n"
                                 "(setq x_typ_fl 6) ;Style de la fl\xe9" "che des champ - < pleine sans marque\r\n"
                                 "(setq x_typ_ac 1) ;Style d'accrochage - croix\r\n"
                                 "(setq x_typ_ac 2) ;Style d'accrochage - rond vide\r\n"
                                 "(setq x_typ_ac 3) ;Style d'accrochage - rond plein\r\n"))
        << written.constData();
    // The LSP file repeats the setq line for each style, but the var.ini key ends with one value,
    // the highest code.
    const QByteArray ini = install.read(install.varIni());
    EXPECT_TRUE(ini.contains("xm_typ_fl=6\r\n")) << "the last member written";
    EXPECT_TRUE(ini.contains("xm_typ_ac=3\r\n"));
}

// ---- The pickers ---------------------------------------------------------------------------

TEST_F(ToskPage, EachArrowStyleShowsItsPartOfThePreview)
{
    struct Row {
        int style;
        bool fill, closing, mark;
    };
    const Row rows[] = {{1, false, false, true}, {2, false, true, true}, {3, true, true, true},
                        {4, false, false, false}, {5, false, true, false}, {6, true, true, false}};
    // Code 7 leaves every style chosen, so even the first click, on style 1, has to change the
    // preview.
    auto* page = open(QStringLiteral("[Var_tosk]\nxm_typ_fl=7\n"));
    ASSERT_TRUE(page);
    page->tabControl()->setTab(2);
    for (const Row& row : rows) {
        // The greyed look and the black one take the click alike.
        const QByteArray look = "Image" + QByteArray::number(row.style) + (row.style % 2 ? "(1)" : "(0)");
        // Odd styles are clicked on picture (1) and even ones on (0): style 3 uses Image3(1),
        // style 4 uses Image4(0).
        QTest::mouseClick(page->control(QLatin1String(look)), Qt::LeftButton);
        // A list of exactly one name also shows that the style chosen before was released.
        EXPECT_EQ(chosen(page, kArrowPairs), QStringList{QStringLiteral("Image%1").arg(row.style)});
        for (const char* fill : kFill)
            EXPECT_EQ(shown(page, fill), row.fill) << "style " << row.style << ": " << fill;
        EXPECT_EQ(shown(page, "Line6(0)"), row.closing) << "style " << row.style;
        for (const char* mark : kMark)
            EXPECT_EQ(shown(page, mark), row.mark) << "style " << row.style << ": " << mark;
        for (const char* always : kArrowAlways)
            EXPECT_TRUE(shown(page, always)) << "style " << row.style << ": " << always;
    }
    EXPECT_EQ(chosen(page, kTiePairs), QStringList{"Image7"}) << "the tie group is left as it was";
}

TEST_F(ToskPage, EachTieStyleShowsOnlyItsOwnDrawing)
{
    auto* page = open(QStringLiteral("[Var_tosk]\nxm_typ_ac=0\n"));
    ASSERT_TRUE(page);
    page->tabControl()->setTab(3);
    // Image7 comes last and twice: its second click lands on a style already chosen, which must
    // stay chosen and keep its drawing.
    const std::pair<const char*, QStringList> rows[] = {
        {"Image8(1)", {"Shape1"}}, {"Image9(0)", {"Shape2"}}, {"Image7(1)", {"Line5(2)", "Line5(3)"}}, {"Image7(0)", {"Line5(2)", "Line5(3)"}}};
    for (const auto& [look, drawing] : rows) {
        QTest::mouseClick(page->control(QLatin1String(look)), Qt::LeftButton);
        // left(6) cuts the index off, so Image8(1) becomes the pair name Image8.
        EXPECT_EQ(chosen(page, kTiePairs), QStringList{QString::fromLatin1(look).left(6)}) << look;
        for (const char* element : {"Line5(2)", "Line5(3)", "Shape1", "Shape2"})
            EXPECT_EQ(shown(page, element), drawing.contains(QLatin1String(element))) << look << ": " << element;
        for (const char* dimension : {"Line7(0)", "Line7(1)", "Line7(2)", "Text11"})
            EXPECT_TRUE(shown(page, dimension)) << dimension;
    }
}

TEST_F(ToskPage, MarkFieldsHiddenByAStyleWithoutMarkKeepTheirValuesAndAreSaved)
{
    auto* page = open(QStringLiteral("[Var_tosk]\nxm_ep_bfl=2\nxm_la_bfl=8\n"));
    ASSERT_TRUE(page);
    page->tabControl()->setTab(2);
    // Style 4 has no mark and hides both fields, style 2 brings them back, and style 6 hides them
    // again, so that OK runs while they are hidden.
    QTest::mouseClick(page->control("Image4(1)"), Qt::LeftButton);
    EXPECT_FALSE(shown(page, "Text6") || shown(page, "Text8"));
    QTest::mouseClick(page->control("Image2(1)"), Qt::LeftButton);
    EXPECT_EQ(text(page, "Text6"), QStringLiteral("2")) << "shown again unchanged";
    QTest::mouseClick(page->control("Image6(1)"), Qt::LeftButton);
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_TRUE(written.contains("(setq x_ep_bfl 2) ;Epaisseur de la marque de la fl\xe9" "che\r\n"));
    EXPECT_TRUE(written.contains("(setq x_la_bfl 8) ;Largeur de la marque d'arr\xea" "t\r\n"));
    EXPECT_TRUE(written.contains("(setq x_typ_fl 6) ;"));
    // Style 2 was chosen on the way; with one style selected, only that one is written.
    EXPECT_FALSE(written.contains("(setq x_typ_fl 2) ;"));
    const QByteArray ini = install.read(install.varIni());
    for (const char* key : {"xm_ep_bfl=2\r\n", "xm_la_bfl=8\r\n", "xm_typ_fl=6\r\n"})
        EXPECT_TRUE(ini.contains(key)) << key;
}

TEST_F(ToskPage, AHiddenMarkFieldHoldingNoNumberIsSavedAsItsDefaultAndTheUserTold)
{
    // Style 5 hides Text6 from the start, so its abc can only come from the stored file.
    auto* page = open(QStringLiteral("[Var_tosk]\nxm_typ_fl=5\nxm_ep_bfl=abc\n"));
    ASSERT_TRUE(page);
    ASSERT_FALSE(shown(page, "Text6"));
    // A visible field holding abc stops the save. Here the hidden one is replaced by its default,
    // 0, the save goes through, and a message reports it.
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    EXPECT_TRUE(install.read(lsp()).contains("(setq x_ep_bfl 0) ;"));
    EXPECT_TRUE(install.read(install.varIni()).contains("xm_ep_bfl=0\r\n"));
    // An ASSERT, because the next checks read messages()[0].
    ASSERT_EQ(prompter.messages().size(), 1);
    // Named by its var.ini key, and told why the user could not mend it: the arrow style hides it.
    EXPECT_TRUE(prompter.messages()[0].text.contains(
        QStringLiteral("« Flèche » › « épaisseur de la marque » (xm_ep_bfl) : masqué par le choix fait dans « Flèche »")))
        << qPrintable(prompter.messages()[0].text);
    EXPECT_FALSE(prompter.messages()[0].text.contains(QStringLiteral("ne peuvent pas être modifiés")));
}

// ---- Save: LSP names, escaped texts, numbers with a decimal point, refusals -----------------

TEST_F(ToskPage, TextsAreEscapedAndNumbersWrittenWithAPoint)
{
    useLocale("fr_FR");
    auto* page = open();
    ASSERT_TRUE(page);
    // Typed is Ca"che\2. The LSP string puts a backslash before the quote and before the
    // backslash, and the C++ literals below escape each of these once more.
    typeAndLeave(page, "Text3", QStringLiteral("Ca\"che\\2"));
    typeAndLeave(page, "Text7", QStringLiteral("2,5"));
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    EXPECT_TRUE(written.contains("(setq tosk_tl_sup \"Ca\\\"che\\\\2\") ;Type de ligne nappe sup\r\n"));
    // The comma typed under fr_FR becomes a point in the LSP file, while var.ini keeps 2,5.
    EXPECT_TRUE(written.contains("(setq x_la_fl 2.5) ;Largeur de la fl\xe9" "che\r\n"));
    const QByteArray ini = install.read(install.varIni());
    EXPECT_TRUE(ini.contains("tosk_tl_sup=Ca\"che\\2\r\n")) << "var.ini keeps the text as typed";
    EXPECT_TRUE(ini.contains("xm_la_fl=2,5\r\n"));
}

TEST_F(ToskPage, AStoredTextThatIsNoNumberIsRefusedAtOkAndTheUserTakenToIt)
{
    auto* page = open(QStringLiteral("[Var_tosk]\nxm_la_fl=abc\n"));
    ASSERT_TRUE(page);
    // Taken after opening, so that only what the click does can make a difference.
    const auto before = install.snapshot();
    uitest::click(page, "cmdOK");
    EXPECT_FALSE(programEnd.ended());
    EXPECT_EQ(install.snapshot(), before) << "nothing is written";
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("« Flèche » › « largeur de la flèche » (xm_la_fl)")))
        << qPrintable(prompter.messages()[0].text);
    // The test never selects a tab, so it is the refusal that brings this one forward and puts the
    // focus in Text7.
    EXPECT_EQ(page->tabControl()->tab(), 2);
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text7"));
}

// ---- Captions -------------------------------------------------------------------------------

TEST_F(ToskPage, SelectingATabCaptionsOnlyThatTabsControls)
{
    install.useLanguage(QStringLiteral("ENG"));
    auto* page = open();
    ASSERT_TRUE(page);
    // The dashes mark captions as untouched. Selecting tab 3 must overwrite those of Frame4 and
    // Label4(2), while Label5 keeps its dash.
    page->get<QLabel>("Label5")->setText(QStringLiteral("-"));
    page->get<QGroupBox>("Frame4")->setTitle(QStringLiteral("-"));
    page->get<QLabel>("Label4(2)")->setText(QStringLiteral("-"));
    page->tabControl()->setTab(3);
    EXPECT_EQ(page->get<QGroupBox>("Frame4")->title(), install.legend(QStringLiteral("ENG"), 829));
    EXPECT_EQ(page->get<QLabel>("Label4(2)")->text(), install.legend(QStringLiteral("ENG"), 861));
    EXPECT_EQ(page->get<QLabel>("Label5")->text(), QStringLiteral("-"));
}

} // namespace
