/*
 * Exercises the settings-page template from the inside out. The field checks run first on their
 * own, as a table of texts under two locales. After that TemplatePage puts SamplePage in the
 * General window's place, opens it on a given var.ini and drives it with keys and clicks. Results
 * are read from the two saved files, the recorded messages, the focus and whether the program
 * ended. SaveRefusal and FieldCheckRule build on that fixture, for refused saves and for the
 * moment a check runs.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
#include <functional>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "forms/controls.h"
#include "legends/legends.h"
#include "pages/template/settings.h"
#include "pages/template/fieldchecks.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "pages/template/lists.h"
#include "pages/template/pickers.h"
#include "pages/template/savestep.h"
#include "samplepage.h"
#include "support/core/coresupport.h"
#include "support/golden.h"
#include "support/ui/appsession.h"

namespace {

using page::Check;

// ---- The checks themselves, under a point and a comma locale ---------------------------

struct CheckCase {
    Check check;
    const char* text;
    // Written with a point in the table; the test turns it into the regional form before use,
    // except for DefaultText.
    const char* fallback; // as the field shows its default
    const char* point;    // result under en_US; "!" prefix: rejected, text kept
    // Takes the same "!" prefix. For an empty text that is not refused this column is not used as
    // written, because the test puts the regional fallback in its place.
    const char* comma;    // result under fr_FR
};

// clang-format off
const CheckCase kCheckCases[] = {
    {Check::Number,         "",       "20",  "20",      "20"},
    {Check::Number,         "",       "1.5", "1.5",     "1.5"},
    {Check::Number,         "   ",    "20",  "!   ",    "!   "},
    {Check::Number,         ".5",     "20",  "0.5",     "0,5"},
    {Check::Number,         ".",      "20",  "!.",      "!."},
    {Check::Number,         "abc",    "20",  "!abc",    "!abc"},
    {Check::Number,         "-3",     "20",  "3",       "3"},
    {Check::Number,         "-2.50",  "20",  "2.5",     "2,5"},
    {Check::Number,         "-2,50",  "20",  "2.5",     "2,5"},
    {Check::Number,         "1,2.3",  "20",  "!1,2.3",  "!1,2.3"},
    {Check::Number,         "-0",     "20",  "-0",      "-0"},
    {Check::Number,         "100000", "20",  "100000",  "100000"},
    {Check::Number,         "20.00",  "20",  "20.00",   "20.00"},
    {Check::Number,         "20,00",  "20",  "20,00",   "20,00"},
    {Check::Number,         "1,600",  "20",  "!1,600",  "1,600"},   // sixteen hundred to English settings
    {Check::Number,         "-1,600", "20",  "!-1,600", "1,6"},
    {Check::Number,         "0,600",  "20",  "0,600",   "0,600"},
    {Check::Number,         "1E+39",  "20",  "1E+39",   "1E+39"},
    {Check::Number,         "-1E+39", "20",  "1E+39",   "1E+39"},
    {Check::Number,         "1E+400", "20",  "!1E+400", "!1E+400"},
    {Check::Number,         "-1E+400","20",  "!-1E+400","!-1E+400"},
    {Check::NumberNoSign,   "1E+400", "20",  "!1E+400", "!1E+400"},
    {Check::NumberNoSign,   "-3",     "20",  "-3",      "-3"},
    {Check::NumberNoSign,   "-20",    "20",  "-20",     "-20"},
    {Check::NumberPointSix, ".5",     "10",  "6",       "6"},
    {Check::NumberPointSix, ".abc",   "10",  "6",       "6"},
    {Check::NumberNoPoint,  ".5",     "2",   ".5",      ".5"},
    {Check::NumberNoPoint,  "300",    "2",   "300",     "300"},
    {Check::Color,          "256",    "2",   "256",     "256"},
    {Check::Color,          "257",    "2",   "255",     "255"},
    {Check::Color,          "256.5",  "2",   "255",     "255"},
    {Check::Color,          "-300",   "2",   "255",     "255"},
    {Check::Color,          "1E+39",  "2",   "255",     "255"},
    {Check::Color,          "1E+309", "2",   "255",     "255"},
    {Check::Color,          "abc",    "2",   "!abc",    "!abc"},
    {Check::Color,          "1,600",  "2",   "!1,600",  "1,600"},
    {Check::ColorZoom,      "1,600",  "3",   "!1,600",  "1,600"},
    {Check::Color,          ".5",     "2",   ".5",      ".5"},
    {Check::ColorZoom,      "255",    "3",   "255",     "255"},
    {Check::ColorZoom,      "256",    "3",   "3",       "3"},
    {Check::ColorZoom,      "-1000",  "3",   "3",       "3"},
    {Check::ColorZoom,      "1E+400", "3",   "3",       "3"},
    {Check::DefaultText,    "",       "ARMINF", "ARMINF", "ARMINF"},
    {Check::DefaultText,    " ",      "ARMINF", " ",    " "},
    {Check::DefaultText,    "abc",    "ARMINF", "abc",  "abc"},
};
// clang-format on

TEST(FieldCheck, EveryFamilyUnderAPointAndACommaLocale)
{
    // The same rows run under both locales because a comma changes meaning between them: "1,600"
    // is refused under en_US and kept as it is under fr_FR.
    for (const char* localeName : {"en_US", "fr_FR"}) {
        // This default is shared by the whole process, so it has to be put back once the loops are
        // done.
        QLocale::setDefault(QLocale(QLatin1String(localeName)));
        const bool comma = QLatin1String(localeName) == QLatin1String("fr_FR");
        for (const CheckCase& c : kCheckCases) {
            QString expected = QString::fromUtf8(comma ? c.comma : c.point);
            // The mark is cut off before the comparison because a refused text must also come back
            // unchanged: "!abc" expects the text "abc" together with rejected set.
            const bool rejected = expected.startsWith(QLatin1Char('!'));
            if (rejected)
                expected.remove(0, 1);
            QString fallback = QString::fromUtf8(c.fallback);
            // A number's default reaches the check as a field would show it, so "1.5" is passed as
            // "1,5" under fr_FR. DefaultText stays as it is, since a point in a plain text is no
            // decimal sign.
            if (comma && c.check != Check::DefaultText)
                fallback.replace(QLatin1Char('.'), QLatin1Char(','));
            // An empty text yields the fallback itself. For the row with the default "1.5" the
            // expected text thus becomes "1,5", although its last column says "1.5".
            if (comma && !rejected && QString::fromUtf8(c.text).isEmpty())
                expected = fallback;
            const page::CheckResult result = page::runCheck(c.check, QString::fromUtf8(c.text), fallback);
            EXPECT_EQ(result.text, expected) << localeName << " check " << int(c.check) << " on '" << c.text << "'";
            EXPECT_EQ(result.rejected, rejected) << localeName << " check " << int(c.check) << " on '" << c.text << "'";
        }
    }
    // The loops use EXPECT and no ASSERT, so a failing row still reaches this line and the later
    // tests do not inherit fr_FR.
    QLocale::setDefault(QLocale::system());
}

// ---- The template on a page made of tables ---------------------------------------------

class TemplatePage : public uitest::AppSession {
protected:
    // Opens the sample page on the given var.ini text. Callers assert the pointer before using it.
    sample::SamplePage* open(const QString& varIni = QString())
    {
        // Has to come before openPage: the word VGene opens whatever is registered for the General
        // window at that moment.
        shell::registerWindow(shell::Window::General, [] { return new sample::SamplePage; });
        return openPage<sample::SamplePage>("VGene", varIni);
    }
    // Relative to the demo install. The file name is the one in the page's SaveFile row, and the
    // folder is the demo user's.
    QString lsp() const { return QStringLiteral("Variables/demo/VAR_ESSAI.LSP"); }
    // The names are those of the sample design, and T must be the control's widget class.
    template <class T> T* get(sample::SamplePage* page, const char* name) { return page->get<T>(QLatin1String(name)); }
};

// The whole path of a save, from stored codes through the controls to the bytes of both files.
TEST_F(TemplatePage, OkWritesBothFilesByteForByteAndEndsTheProgram)
{
    // The decimal default is shown, and so saved, in the regional form: pin it.
    const QLocale regional;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A guard rather than a last line, because a failing ASSERT returns from the test early and
    // would leave the pinned locale to the tests that follow.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(regional); });
    // The stored values are chosen for their reading: "inactif" in lower case must still find
    // Option2, code 2 must find Image11, and the closing semicolon of "5;10;" must give a third,
    // empty entry. The [Other] section is there to be carried through the save.
    auto* page = open(QStringLiteral("[Other]\nkeep=1\n[Var_arm]\ndeslim=inactif\nx_typ_ac=2\nlst_eca_a=5;10;\n"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(get<QRadioButton>(page, "Option2")->isChecked());
    EXPECT_TRUE(page::isPairChosen(*page, "Image11"));
    EXPECT_EQ(page::listEntries(get<QComboBox>(page, "LstModif2")), (QStringList{"5", "10", ""}));
    // Quotes and backslashes are what a LISP string has to escape, so this text and the path below
    // put both kinds of quoted value to the test.
    get<QLineEdit>(page, "Text5")->setText(QStringLiteral("Plan \"A\"\\B"));
    get<QLineEdit>(page, "Text6")->setText(QStringLiteral("C:\\Gabarits\\Liste de fers.dwt"));
    uitest::click(page, "cmdOK");
    EXPECT_TRUE(programEnd.ended());
    // Compared byte for byte, line ends included, so any change to the sample's tables that alters
    // a saved line needs new golden files.
    golden::expectEqual(install.read(lsp()), "template", "essai.lsp");
    golden::expectEqual(install.read(install.varIni()), "template", "essai_var.ini");
}

TEST_F(TemplatePage, LeavingAFieldRunsItsCheckAndAFailedCheckKeepsTheFocus)
{
    auto* page = open();
    ASSERT_TRUE(page);
    auto* colour = get<QLineEdit>(page, "Text3");
    // Entering the field selects its content, so the typed 300 replaces the default instead of
    // being added to it.
    colour->setFocus();
    EXPECT_EQ(colour->selectedText(), colour->text()) << "entering a field selects its text";
    QTest::keyClicks(colour, QStringLiteral("300"));
    uitest::tab(page);
    // 300 lies above the colour limit and is cut to 255. The check corrects it without refusing,
    // so the focus moves on to the next field.
    EXPECT_EQ(colour->text(), QStringLiteral("255"));
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text4"));

    uitest::tab(page, 1); // onto Text5 and back is not needed: type a word in Text4
    auto* spacing = get<QLineEdit>(page, "Text4");
    // The Tab above has moved the focus past Text4. Coming back selects its text again, so "abc"
    // replaces it.
    spacing->setFocus();
    QTest::keyClicks(spacing, QStringLiteral("abc"));
    // Taken before the click, so that anything the save might write shows as a difference.
    const auto before = install.snapshot();
    uitest::click(page, "cmdOK");
    uitest::settle();
    // One message, not two: the refusal on leaving the field must not be followed by another from
    // the OK button.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("Veuillez entrer une valeur numérique."));
    EXPECT_FALSE(programEnd.ended()) << "the click that left the rejected field must not save";
    EXPECT_EQ(install.snapshot(), before);
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text4"));
    EXPECT_EQ(spacing->text(), QStringLiteral("abc"));
    // The refused text is selected again, so the user can type over it at once.
    EXPECT_EQ(spacing->selectedText(), QStringLiteral("abc"));

    uitest::tab(page); // rejected again: one more message, the focus stays
    EXPECT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text4"));
}

TEST_F(TemplatePage, AClickDeliveredThroughTheWindowDoesNotActAfterARejectedField)
{
    // The same refusal as with a direct click, but by the route a real click takes, where the
    // focus changes before the button sees the press.
    auto* page = open();
    ASSERT_TRUE(page);
    auto* field = get<QLineEdit>(page, "Text1");
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("vingt"));
    // The button's centre is mapped to page coordinates because the event goes to the window,
    // which has to find the button itself.
    auto* ok = get<QPushButton>(page, "cmdOK");
    // As the window system delivers it: to the window first, which passes it to the button.
    QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, ok->mapTo(page, ok->rect().center()));
    uitest::settle();
    // A second message would mean that the click had gone on to the button and started a save
    // after the check refused the field.
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_FALSE(programEnd.ended());
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text1"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("vingt"));

    // Changes the text without moving the focus. The next click is therefore what leaves the
    // field, and it must both pass the check and act.
    field->setText(QStringLiteral("25"));
    QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, ok->mapTo(page, ok->rect().center()));
    EXPECT_TRUE(programEnd.ended()) << "a field that passes its check lets the click act";
}

// Input that moves no focus must neither run the check, use it up, nor change a control on the
// way.
TEST_F(TemplatePage, KeysAndWheelsThatMoveNoFocusDoNotGetRoundTheCheck)
{
    auto* page = open(QStringLiteral("[Var_arm]\nlst_eca_a=5;10\n"));
    ASSERT_TRUE(page);
    auto* field = get<QLineEdit>(page, "Text1");
    field->setFocus();
    // Sent before anything is typed. The single message expected after the later click shows that
    // this key left the check still to be done.
    QTest::keyClick(field, Qt::Key_Tab, Qt::AltModifier); // moves no focus
    QTest::keyClicks(field, QStringLiteral("vingt"));
    auto* tabs = page->tabControl();
    // The header's rectangle is in the tab control's own coordinates, hence the mapping to the
    // page before the click.
    QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, tabs->mapTo(page, tabs->tabRect(1).center()));
    uitest::settle();
    EXPECT_EQ(prompter.messages().size(), 1) << "leaving by a tab header runs the check";
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text1"));

    // A wheel turned over a combo box that has no focus neither takes the focus nor the entry.
    auto* list = get<QComboBox>(page, "LstModif2");
    // An angle of -120 is one notch towards the user. On a combo box that took the wheel it would
    // move the entry from "5" to "10".
    QWheelEvent wheel(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    // Delivered directly and handled before the call returns, so the entry and the focus can be
    // read straight away.
    QApplication::sendEvent(list, &wheel);
    EXPECT_EQ(list->currentText(), QStringLiteral("5"));
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text1"));
}

TEST_F(TemplatePage, AListAddsWhatWasTypedWithoutCompletingIt)
{
    // The entries matter: "10" starts with the "1" typed below, which is what a completing edit
    // box would pick up.
    auto* page = open(QStringLiteral("[Var_arm]\nlst_eca_a=5;10\n"));
    ASSERT_TRUE(page);
    auto* list = get<QComboBox>(page, "LstModif2");
    list->setFocus();
    // With the whole text selected, the key replaces "5"; otherwise the result would be a longer
    // number.
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), QStringLiteral("1"));
    // Inline completion would show "10" here, and the Add button would then add the wrong entry.
    EXPECT_EQ(list->currentText(), QStringLiteral("1"));
    uitest::click(page, "Commande4");
    // The new entry goes to the end. The list is not sorted, so 1 stays after 10.
    EXPECT_EQ(page::listEntries(list), (QStringList{"5", "10", "1"}));
}

TEST_F(TemplatePage, APickerWhoseStoredCodeMatchesNothingWritesEveryMember)
{
    // The members' codes are 1, 2 and 3, so 7 matches none and the group stays as it was built,
    // with every pair chosen.
    auto* page = open(QStringLiteral("[Var_arm]\nx_typ_ac=7\n"));
    ASSERT_TRUE(page);
    for (const char* pair : {"Image10", "Image11", "Image12"})
        EXPECT_TRUE(page::isPairChosen(*page, pair)) << pair;
    uitest::click(page, "cmdOK");
    const QByteArray written = install.read(lsp());
    // Each chosen member writes its own line, so three chosen members set the same variable three
    // times.
    for (const char* line : {"(setq x_typ_ac 1) ;", "(setq x_typ_ac 2) ;", "(setq x_typ_ac 3) ;"})
        EXPECT_TRUE(written.contains(line)) << line;
    // A key of var.ini holds one value, so of the three codes the last member's, 3, is the one
    // that remains.
    EXPECT_TRUE(install.read(install.varIni()).contains("x_typ_ac=3\r\n"));
}

TEST_F(TemplatePage, ClickingAPictureSelectsItsStyleAndPreview)
{
    auto* page = open();
    ASSERT_TRUE(page);
    // The pictures lie on the second tab, which has to be in front before they can be clicked.
    page->tabControl()->setTab(1);
    // A pair is two pictures on the same spot, and a click on this one must choose the pair as a
    // whole and release the other pairs.
    QTest::mouseClick(page->control("Image12(1)"), Qt::LeftButton);
    EXPECT_TRUE(page::isPairChosen(*page, "Image12"));
    EXPECT_FALSE(page::isPairChosen(*page, "Image10"));
    // Asked relative to the page, so the answer depends on the drawing and its parents up to the
    // page, not on the state of the window itself. The drawings are those the three members name:
    // Shape4 for Image12, Shape1 for Image11 and Line5(0) for Image10.
    EXPECT_TRUE(page->control("Shape4")->isVisibleTo(page));
    EXPECT_FALSE(page->control("Shape1")->isVisibleTo(page));
    EXPECT_FALSE(page->control("Line5(0)")->isVisibleTo(page));
}

TEST_F(TemplatePage, SpacingListTakesNumbersOnlyAndRemoveFollowsTheEntries)
{
    auto* page = open(QStringLiteral("[Var_arm]\nlst_eca_a=5\n"));
    ASSERT_TRUE(page);
    auto* list = get<QComboBox>(page, "LstModif2");
    auto* remove = get<QPushButton>(page, "Commande3");
    // The word is put in the edit part only. It becomes an entry if the add step takes it.
    list->setEditText(QStringLiteral("douze"));
    // The list functions are called directly here, with the Remove button passed along because
    // they also keep its enabled state in step with the entries.
    page::AddSpacingEntry(list, remove);
    EXPECT_EQ(prompter.messages().size(), 1);
    {
        // Sixteen hundred or 1.6: the entry goes to the add-on as typed, so neither is taken.
        testsupport::ScopedLocale english("en_US");
        // Under English settings the comma groups thousands, giving 1600, while a comma read as a
        // decimal sign gives 1.6.
        list->setEditText(QStringLiteral("1,600"));
        page::AddSpacingEntry(list, remove);
        ASSERT_EQ(prompter.messages().size(), 2);
        EXPECT_TRUE(prompter.messages()[1].text.startsWith(QStringLiteral("« 1,600 » se lit de deux façons : écrivez 1600 ")))
            << qPrintable(prompter.messages()[1].text);
        // The locale is pinned for this block alone; the numbers added below read the same in any
        // locale.
        EXPECT_EQ(page::listEntries(list), (QStringList{"5"}));
    }
    list->setEditText(QStringLiteral("12"));
    page::AddSpacingEntry(list, remove);
    EXPECT_EQ(page::listEntries(list), (QStringList{"5", "12"}));
    // Matches no entry, so removing must drop the typed text, go back to the first entry and leave
    // the list as it was.
    list->setEditText(QStringLiteral("mon texte"));
    page::RemoveListEntry(list, remove);
    EXPECT_EQ(page::listEntries(list), (QStringList{"5", "12"})) << "a typed text is no entry";
    EXPECT_EQ(list->currentText(), QStringLiteral("5"));
    // Two calls for two entries, 5 and 12. The button must go grey with the last one.
    page::RemoveListEntry(list, remove);
    page::RemoveListEntry(list, remove);
    EXPECT_TRUE(page::listEntries(list).isEmpty());
    EXPECT_FALSE(remove->isEnabled());
    // Removing from an empty list must change nothing, and above all not bring the button back.
    page::RemoveListEntry(list, remove);
    EXPECT_FALSE(remove->isEnabled());

    uitest::click(page, "cmdOK"); // an empty list is saved as "Aucun"
    // The LISP side still gets a list, holding the one word, so a routine that reads the variable
    // finds the same type as for a filled list.
    EXPECT_TRUE(install.read(lsp()).contains("(setq lst_eca_a (list \"Aucun\" ))\r\n"));
    EXPECT_TRUE(install.read(install.varIni()).contains("lst_eca_a=Aucun\r\n"));
}

TEST_F(TemplatePage, ProposalListsFillAndGrowAsStored)
{
    auto* page = open();
    ASSERT_TRUE(page);
    auto* list = get<QComboBox>(page, "LstModif2");
    auto* remove = get<QPushButton>(page, "Commande3");
    // Splitting keeps every piece: a closing semicolon adds an empty entry, an empty text gives
    // one empty entry, and ";;a b ;" gives four, with the space after "b" kept.
    const struct {
        const char* stored;
        QStringList entries;
    } fills[] = {{"Attentes;Chainage", {"Attentes", "Chainage"}}, {"5;10;", {"5", "10", ""}}, {"", {""}},
                 {";;a b ;", {"", "", "a b ", ""}}};
    for (const auto& fill : fills) {
        // Each stored text starts from an empty list, so the entries compared are its own.
        list->clear();
        page::FillCommentList(QString::fromUtf8(fill.stored), list);
        EXPECT_EQ(page::listEntries(list), fill.entries) << fill.stored;
        // After filling, the box shows the first entry, even when that is an empty one.
        EXPECT_EQ(list->currentText(), fill.entries.first()) << fill.stored;
    }

    // Comments take any text, the empty one too; spacings numbers only, kept as typed.
    list->clear();
    // Leaves one empty entry in the list. It is the first one expected in the final comparison
    // below.
    list->setEditText(QString());
    page::AddListEntry(list, remove);
    EXPECT_EQ(page::listEntries(list), QStringList{QString()});
    // Built with the decimal sign of the locale the test runs in, so that the number reads in one
    // way only and the test needs no pinned locale.
    const QString decimal = QLocale().decimalPoint() == QLatin1String(",") ? QStringLiteral("1,5") : QStringLiteral("1.5");
    // Two of the four are refused with a message, the empty text and the word. The other two are
    // added exactly as typed, so 1E+39 is not rewritten.
    for (const QString& typed : {QString(), QStringLiteral("douze"), decimal, QStringLiteral("1E+39")}) {
        list->setEditText(typed);
        page::AddSpacingEntry(list, remove);
    }
    EXPECT_EQ(page::listEntries(list), (QStringList{QString(), decimal, QStringLiteral("1E+39")}));
    EXPECT_EQ(prompter.messages().size(), 2) << "the empty text and the word are refused";
}

TEST_F(TemplatePage, FilePickerPresetsTheFieldAndACancelKeepsIt)
{
    auto* page = open();
    ASSERT_TRUE(page);
    auto* field = get<QLineEdit>(page, "Text6");
    // An empty answer stands for a dialog the user cancelled.
    filePicker.answer(QString());
    uitest::click(page, "Command3");
    // After the cancel the field still holds its default instead of being emptied by the empty
    // answer.
    EXPECT_EQ(field->text(), QStringLiteral("Liste de fers.dwt"));
    filePicker.answer(QStringLiteral("/gabarits/autre.dwt"));
    uitest::click(page, "Command3");
    EXPECT_EQ(field->text(), QStringLiteral("/gabarits/autre.dwt"));
    // Both clicks asked for a file, the cancelled one too, so the first request can be examined
    // below.
    ASSERT_EQ(filePicker.requests().size(), 2);
    // The dialog was offered the field's text as its starting name.
    EXPECT_EQ(filePicker.requests()[0].name, QStringLiteral("Liste de fers.dwt"));
}

// ---- The save step's faults, mended: nothing half-written, the page stays open ---------

struct Refusal {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters and digits.
    const char* name;
    // Runs on a page that has already loaded, just before OK. It may spoil the folder, the
    // settings or a field.
    std::function<void(uitest::DemoInstall&, sample::SamplePage*)> arrange;
    const char* reason; // a part of the message
};

// Joins the page fixture with gtest's parameter interface; TemplatePage is a test fixture already,
// so TestWithParam would bring in a second testing::Test base.
class SaveRefusal : public TemplatePage, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SaveRefusal, TellsWhyAndWritesNothing)
{
    const Refusal& c = GetParam();
    auto* page = open(QStringLiteral("[Var_arm]\nx_color_arm=5\n"));
    ASSERT_TRUE(page);
    // Must come before the snapshot: a folder removed or a mode changed here is part of the
    // starting state and not something the save did.
    c.arrange(install, page);
    const auto before = install.snapshot();
    uitest::click(page, "cmdOK");
    EXPECT_FALSE(programEnd.ended());
    EXPECT_TRUE(page->isVisible());
    // A single message, so one cause is told once and not again for each file.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QString::fromUtf8(c.reason)))
        << qPrintable(prompter.messages()[0].text);
    // Covers the whole install, so a temporary file left behind would fail the test just as a
    // changed one would.
    EXPECT_EQ(install.snapshot(), before);
}

// Sets the text without giving the field the focus. The check on leaving does not run, and it
// falls to OK to find the bad value.
void setText(sample::SamplePage* page, const char* name, const QString& text)
{
    page->get<QLineEdit>(QLatin1String(name))->setText(text);
}

INSTANTIATE_TEST_SUITE_P(
    Template, SaveRefusal,
    ::testing::Values(
        Refusal{"MissingUserFolder",
                [](uitest::DemoInstall& i, sample::SamplePage*) {
                    // The folder goes after the page has loaded, so opening succeeds and it is the
                    // save that meets the missing place.
                    QDir(i.native(QStringLiteral("Variables/demo"))).removeRecursively();
                },
                "VAR_ESSAI.LSP"},
        Refusal{"NoVariablesFolder",
                [](uitest::DemoInstall&, sample::SamplePage*) {
                    // An empty value stands for a setting that is not there. The message must name
                    // the section and key to fill in, since no file path can be formed.
                    store::settings().set(store::Group::InstallInfo, store::key::VariablesDir, store::Value());
                },
                "[Chemins] Variables"},
        Refusal{"ReadOnlyVarIni",
                [](uitest::DemoInstall& i, sample::SamplePage*) {
                    // Only var.ini is closed to writing. The demo folder still accepts files, so
                    // the unchanged snapshot also shows that the LSP file is not saved alone.
                    QFile::setPermissions(i.native(i.varIni()), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
                },
                "var.ini"},
        Refusal{"CodeInABareValue",
                [](uitest::DemoInstall&, sample::SamplePage* p) { setText(p, "Text3", "1) (command \"_erase\""); },
                "x_color_arm"},
        Refusal{"FieldWithoutLabelNamedAsSeen",
                [](uitest::DemoInstall&, sample::SamplePage* p) { setText(p, "Text2", QStringLiteral("abc")); },
                "« enrobage » (enrob_arm)"},
        Refusal{"TextOutsideCp1252",
                [](uitest::DemoInstall&, sample::SamplePage* p) { setText(p, "Text5", QStringLiteral("Plan \u4E2D")); },
                "\u4E2D"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(TemplatePage, ADiskErrorWhileWritingLeavesBothFilesAsTheyWere)
{
    auto* page = open(QStringLiteral("[Var_arm]\nepai_dalle=30\n"));
    ASSERT_TRUE(page);
    // An older LSP file gives the test something to lose; without it a destroyed file could not be
    // told from one that was not there.
    install.writeText(lsp(), QStringLiteral("(setq ancien 1)\n"));
    const auto before = install.snapshot();
    // 0 fails before the first byte and 40 in the middle of the text, where a file written in
    // place would be left cut short.
    for (qint64 after : {0, 40}) {
        platform::simulateWriteFailure(after);
        uitest::click(page, "cmdOK");
        // Switches the failure off before anything else is done, so that neither the next round's
        // set-up nor a later test runs into it.
        platform::simulateWriteFailure(-1);
        EXPECT_FALSE(programEnd.ended());
        EXPECT_EQ(install.snapshot(), before) << "failure after " << after << " bytes";
    }
    // One message for each of the two failed saves.
    EXPECT_EQ(prompter.messages().size(), 2);
}

// The two files want different forms of the same value: a number AutoLISP can read, and the text
// as the user left it.
TEST_F(TemplatePage, BareValuesAreWrittenAsAutoLispNumbers)
{
    auto* page = open();
    ASSERT_TRUE(page);
    // The value is typed with the sign of the locale the test runs in, so the expected LSP line is
    // the same everywhere while the var.ini line follows the typing.
    const bool comma = QLocale().decimalPoint() == QLatin1String(",");
    setText(page, "Text2", comma ? QStringLiteral("2,75") : QStringLiteral("2.75"));
    // The spaces must be gone from the LSP line, which expects 30 directly before the bracket, but
    // kept in var.ini.
    setText(page, "Text1", QStringLiteral(" 30 "));
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray written = install.read(lsp());
    // A point whatever the locale, because AutoLISP takes no comma as a decimal sign.
    EXPECT_TRUE(written.contains("(setq enrob_arm 2.75) ;")) << written.constData();
    EXPECT_TRUE(written.contains("(setq epai_dalle 30) ;"));
    const QByteArray ini = install.read(install.varIni());
    EXPECT_TRUE(ini.contains(comma ? "enrob_arm=2,75\r\n" : "enrob_arm=2.75\r\n")) << "var.ini keeps the text as typed";
    EXPECT_TRUE(ini.contains("epai_dalle= 30 \r\n"));
}

// ---- What the later pages need of the template ------------------------------------------

TEST_F(TemplatePage, FieldsWithoutACheckWithoutAKeyOrCheckedAgainstAnotherField)
{
    // The range starts as 2 to 8, which the cases on Text9 and Text10 below count on.
    auto* page = open(QStringLiteral("[Var_arm]\nx_nom_logo=logo.dwg\nx_lg_fl=2\nx_la_fl=8\n"));
    ASSERT_TRUE(page);
    // The fields under test all lie on the second tab.
    page->tabControl()->setTab(1);
    struct Case {
        const char* field;
        const char* typed;
        const char* left; // the text after the focus left; "!" prefix: refused
    };
    // The order matters, as the cases share one page. The start typed as 9 is pulled back to the
    // end, 8; it is then set to 3; and the end typed as 1 is raised to that 3.
    const Case cases[] = {
        {"Text7", "", ""},       // loaded and saved, never checked: an empty box stays empty
        {"Text7", "abc", "abc"},
        {"Text8", "", "5"},      // checked, no key
        {"Text8", "abc", "!abc"},
        {"Text9", "9", "8"},     // the start never passes the end
        {"Text9", "3", "3"},
        {"Text10", "1", "3"},    // nor the end the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "'");
        auto* field = get<QLineEdit>(page, c.field);
        field->setFocus();
        // Set after the focus has arrived, as if typed, so that leaving the field is what checks
        // the new text.
        field->setText(QString::fromUtf8(c.typed));
        const qsizetype before = prompter.messages().size();
        // Moves the focus away as a mouse click would, which is what runs the check. Text2 holds a
        // valid value and adds no message of its own.
        get<QLineEdit>(page, "Text2")->setFocus(Qt::MouseFocusReason);
        QString expected = QString::fromUtf8(c.left);
        const bool refused = expected.startsWith(QLatin1Char('!'));
        EXPECT_EQ(field->text(), refused ? expected.mid(1) : expected);
        // Counted from the start of the case, so an earlier refusal does not disturb the count.
        EXPECT_EQ(prompter.messages().size(), before + (refused ? 1 : 0));
        // A refused field takes the focus back. With a valid text in it, the next case can leave
        // it without a second message.
        if (refused)
            field->setText(QStringLiteral("1"));
    }
    // Still the text of the second case: no check has touched it since.
    EXPECT_EQ(get<QLineEdit>(page, "Text7")->text(), QStringLiteral("abc"));
    uitest::click(page, "cmdOK");
    ASSERT_TRUE(programEnd.ended());
    const QByteArray ini = install.read(install.varIni());
    EXPECT_TRUE(ini.contains("x_nom_logo=abc\r\n"));
    // The last two cases leave both ends at 3, an allowed range since equal ends pass, so OK saves
    // it.
    EXPECT_TRUE(ini.contains("x_lg_fl=3\r\n"));
    EXPECT_TRUE(ini.contains("x_la_fl=3\r\n"));
    EXPECT_FALSE(install.read(lsp()).contains("(setq 5")) << "a field without a key is not saved";
}

TEST_F(TemplatePage, ARefusalNamesTheFieldAsTheUserSeesItAndTakesTheUserThere)
{
    auto* page = open();
    ASSERT_TRUE(page);
    // Puts the second tab in front while the bad field lies on the first, so the refusal has to
    // change tabs to show it.
    page->tabControl()->setTab(1);
    get<QLineEdit>(page, "Text1")->setText(QStringLiteral("vingt"));
    uitest::click(page, "cmdOK");
    EXPECT_FALSE(programEnd.ended());
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString message = prompter.messages()[0].text;
    // Legend 849 captions Label1, the label beside Text1. Taking it from the legends keeps the
    // test free of the caption's wording.
    EXPECT_TRUE(message.contains(QStringLiteral("« %1 »").arg(legends::GetLegends(849)))) << qPrintable(message);
    // The tab is named too, since the field may lie on one the user is not looking at.
    EXPECT_TRUE(message.contains(page->tabControl()->tabCaption(0))) << qPrintable(message);
    EXPECT_EQ(page->tabControl()->tab(), 0);
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text1"));

    // A field outside the window never blocks the save.
    get<QLineEdit>(page, "Text1")->setText(QStringLiteral("20"));
    // Text13 lies below the visible part of the window, where a refusal would ask the user to mend
    // something out of sight.
    get<QLineEdit>(page, "Text13")->setText(QStringLiteral("rouge"));
    uitest::click(page, "cmdOK");
    EXPECT_TRUE(programEnd.ended());
    // The unreadable word is not saved either; the field's default, 3, is written in its place.
    EXPECT_TRUE(install.read(install.varIni()).contains("x_color_ma=3\r\n"));
}

TEST_F(TemplatePage, AFieldOutsideTheWindowIsCheckedButNeverHoldsTheFocus)
{
    auto* page = open();
    ASSERT_TRUE(page);
    auto* hidden = get<QLineEdit>(page, "Text13");
    hidden->setFocus();
    // An empty text takes the default without a refusal, so this half shows that the check runs at
    // all.
    hidden->setText(QString());
    uitest::tab(page);
    EXPECT_EQ(hidden->text(), QStringLiteral("3")) << "its check still runs";
    hidden->setFocus();
    hidden->setText(QStringLiteral("rouge"));
    // The same field now holds a word that would normally be refused. The focus must still go on,
    // without a message, and the word stays.
    uitest::tab(page);
    EXPECT_NE(uitest::focusName(), QStringLiteral("Text13")) << "the Tab key is not trapped where no one can see";
    EXPECT_EQ(hidden->text(), QStringLiteral("rouge"));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(TemplatePage, CaptionsRunAgainInTheOrderAPageGivesAndOptionsAreChosenWithOrWithoutTheirClick)
{
    auto* page = open();
    ASSERT_TRUE(page);
    std::vector<int> selected;
    // Connected after the page has opened, so the list holds only the changes made by the
    // recaption below.
    QObject::connect(page->tabControl(), &forms::TabControl::tabChanged, page,
                     [&] { selected.push_back(page->tabControl()->tab()); });
    page->recaption({388, 448}, {1, 0}, 1);
    // The tabs come forward in the given order, 1 then 0, and the last argument then brings tab 1
    // back to the front.
    EXPECT_EQ(selected, (std::vector<int>{1, 0, 1}));
    // The legends follow the tab index and not the order of selection: 388 belongs to tab 0
    // although tab 1 was selected first.
    EXPECT_EQ(page->tabControl()->tabCaption(0), legends::GetLegends(388));
    EXPECT_EQ(page->tabControl()->tabCaption(1), legends::GetLegends(448));
    EXPECT_EQ(page->tabControl()->tab(), 1);

    int clicks = 0;
    QObject::connect(get<QRadioButton>(page, "Option2"), &QRadioButton::clicked, page, [&] { ++clicks; });
    // Loading a page has to set options without setting off what a user's click would, so the
    // button changes while the click count stays at 0.
    page::setOptionSilently(*page, "Option2", true);
    EXPECT_TRUE(get<QRadioButton>(page, "Option2")->isChecked());
    EXPECT_EQ(clicks, 0);
    page::setOptionSilently(*page, "Option1", false);
    // Option2 is the chosen one here. Qt ignores a plain setChecked(false) on the chosen button of
    // an exclusive group, so the template has to do more than that to clear it.
    page::setOptionSilently(*page, "Option2", false);
    EXPECT_FALSE(get<QRadioButton>(page, "Option1")->isChecked());
    EXPECT_FALSE(get<QRadioButton>(page, "Option2")->isChecked()) << "a group may be left with no member chosen";
    // Called twice on purpose: the first call finds the button unchosen and clicks it, the second
    // finds it chosen and does nothing.
    page::selectOption(*page, "Option2");
    page::selectOption(*page, "Option2");
    EXPECT_EQ(clicks, 1) << "the click is raised only when the button was not chosen before";
}

TEST_F(TemplatePage, TheShownFileDialogStartsOnTheNameTheDialogLastHeld)
{
    auto* page = open();
    ASSERT_TRUE(page);
    // Inside the install root, so the folder offered to the next dialog can be compared with a
    // known one.
    const QString chosen = install.root() + QStringLiteral("/autre.dwt");
    filePicker.answer(chosen);
    uitest::click(page, "Command3");
    // The second dialog is cancelled, because what counts is where it starts. It belongs to
    // another button, so folder and name can only come from the first dialog's answer.
    filePicker.answer(QString());
    uitest::click(page, "Command5");
    ASSERT_EQ(filePicker.requests().size(), 2);
    EXPECT_EQ(filePicker.requests()[1].folder, install.root());
    EXPECT_EQ(filePicker.requests()[1].name, QStringLiteral("autre.dwt"));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].text, QStringLiteral("Vous avez choisi : ") + chosen);
}

TEST_F(TemplatePage, ARowCanLeaveVarIniToAnEarlierRowOfItsKey)
{
    auto* page = open();
    ASSERT_TRUE(page);
    // A copy, so the row added below stays in this test and the page's own table is untouched.
    page::PageSpec spec = page->spec();
    // A second row of deslim whose code var.ini keeps only while Option1 is not chosen.
    spec.settings.push_back(page::checkBox("deslim", "Check1", page::BoxShows::NonZero, ") ;un", ") ;zéro")
                                .iniOnlyWhen([](const forms::Form& f) { return !page::isChosen(f, QStringLiteral("Option1")); }));
    // Check1 gives the second row the code 1, which cannot be mistaken for the option's text.
    get<QCheckBox>(page, "Check1")->setChecked(true);
    // Works out the save as a plan and picks from it the LSP lines and var.ini writes of deslim,
    // so both can be compared in row order without reading files.
    const auto deslim = [&] {
        const page::SavePlan plan = page::planSave(*page, spec);
        QStringList lines, writes;
        for (const QString& line : plan.files.lspLines)
            if (line.startsWith(QStringLiteral("(setq deslim ")))
                lines << line;
        for (const platform::ProfileWrite& write : plan.files.iniWrites)
            if (write.key == QLatin1String("deslim"))
                writes << write.value;
        return std::pair{lines, writes};
    };
    get<QRadioButton>(page, "Option1")->setChecked(true);
    auto [lines, writes] = deslim();
    // The condition concerns var.ini alone: both rows still write their LSP line.
    EXPECT_EQ(lines, (QStringList{"(setq deslim \"Actif\") ;Type de limites - Actif", "(setq deslim 1) ;un"}));
    // With Option1 chosen the second row holds back, and the first row's code is the one var.ini
    // keeps.
    EXPECT_EQ(writes, QStringList{"Actif"});
    get<QRadioButton>(page, "Option2")->setChecked(true);
    // Assigns to the names bound above, which a second structured binding could not do.
    std::tie(lines, writes) = deslim();
    EXPECT_EQ(lines.size(), 2);
    // Now both rows write, in table order, so the later value 1 would be the one left in the file.
    EXPECT_EQ(writes, (QStringList{"Inactif", "1"}));
}

} // namespace

TEST_F(TemplatePage, AVarIniThatIsAPipeOpensOnTheDefaultsAndOkSaysWhy)
{
    // Opening a named pipe that has no writer can block for ever, so a page that simply opened
    // var.ini would hang the run instead of failing.
    testsupport::HangGuard guard(60);
    install.writeText(lsp(), QStringLiteral("(setq ancien 1)\n"));
    // mkfifo fails if the path already exists, so the 0 also tells that var.ini was not there
    // before.
    ASSERT_EQ(::mkfifo(QFile::encodeName(install.native(install.varIni())).constData(), 0666), 0);
    // No text is passed, since the pipe itself has to stay in var.ini's place.
    auto* page = open();
    ASSERT_TRUE(page);
    // 2 is the colour's default: nothing could be read, yet the page is filled and usable.
    EXPECT_EQ(get<QLineEdit>(page, "Text3")->text(), "2");
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString varIni = install.pathText(install.varIni());
    QString told = prompter.messages()[0].text;
    // The message on opening must give the path, the kind of file found and the fact that defaults
    // are shown.
    EXPECT_TRUE(told.contains(varIni) && told.contains(QString::fromUtf8("tube nommé"))
                && told.contains(QString::fromUtf8("valeurs par défaut")))
        << qPrintable(told);

    uitest::click(page, "cmdOK");
    EXPECT_FALSE(programEnd.ended());
    ASSERT_EQ(prompter.messages().size(), 2);
    told = prompter.messages()[1].text;
    EXPECT_TRUE(told.contains(varIni) && told.contains(QString::fromUtf8("tube nommé"))) << qPrintable(told);
    // The LSP file keeps its old line although it could have been written: the two files are saved
    // together or not at all.
    EXPECT_EQ(install.read(lsp()), "(setq ancien 1)\r\n");
    struct stat info {};
    // lstat looks at the entry itself and does not follow a link, so a replaced entry would show.
    ASSERT_EQ(::lstat(QFile::encodeName(install.native(install.varIni())).constData(), &info), 0);
    // Still a pipe: a save that renamed a new file over var.ini would have turned it into a
    // regular one.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// ---- When a field's check runs, event by event ---------------------------------------------

namespace {

// Answers the field-check message and does something while it is up, as a user could.
class PrompterWithAction : public platform::Prompter {
public:
    // Takes over as the program's prompter for as long as the object lives. The one passed in must
    // outlive it, because the destructor puts it back.
    explicit PrompterWithAction(platform::Prompter& restored) : m_restored(restored) { platform::setPrompter(this); }
    ~PrompterWithAction() override { platform::setPrompter(&m_restored); }
    void information(const QString&, const QString& text) override
    {
        // Recorded before the action runs, so a message raised from within the action would be
        // listed after this one.
        shown.append(text);
        // Left empty, the message is merely recorded.
        if (whileShown)
            whileShown();
    }
    bool askYesNo(const QString&, const QString&) override { return false; }

    // The texts in the order they were shown. They are not passed on, so the fixture's own
    // prompter does not count them.
    QStringList shown;
    // Runs inside information(), before it returns, which to the page is the time the message is
    // still open.
    std::function<void()> whileShown;

private:
    platform::Prompter& m_restored;
};

// Tests of the moment at which a check runs or is put off, with helpers that bring a field to the
// brink of refusal and click as a user would.
class FieldCheckRule : public TemplatePage {
protected:
    // The page, its field Text1 holding a word and the focus.
    QLineEdit* rejectedField(sample::SamplePage* page)
    {
        // The word is typed but the focus has not moved, so no check has run when this returns.
        // The refusal comes with whatever the test does next.
        auto* field = get<QLineEdit>(page, "Text1");
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("vingt"));
        return field;
    }
    // A click as the window system delivers it: to the window, which passes it on.
    static void clickThroughWindow(sample::SamplePage* page, const char* name)
    {
        // The name is looked up on the page, so any kind of control can be clicked, provided it is
        // in view.
        QWidget* target = page->control(QLatin1String(name));
        QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, target->mapTo(page, target->rect().center()));
        uitest::settle();
    }
};

TEST_F(FieldCheckRule, AClickOnALeavingButtonRunsNoCheck)
{
    auto* page = open();
    ASSERT_TRUE(page);
    rejectedField(page);
    // Command2 is the page's return button. It leaves without saving, so an unfinished field must
    // not hold the user back.
    clickThroughWindow(page, "Command2");
    EXPECT_TRUE(prompter.messages().isEmpty()) << "leaving saves nothing, so nothing is checked";
    EXPECT_TRUE(shell::loadedWindow(shell::Window::Menu)) << "the return button acted";
    // The General window is no longer loaded, so the page pointer is not used after this point.
    EXPECT_FALSE(shell::loadedWindow(shell::Window::General));
}

TEST_F(FieldCheckRule, AboutOpensOnceTheRejectedFieldsMessageIsClosed)
{
    auto* page = open();
    ASSERT_TRUE(page);
    QLineEdit* field = rejectedField(page);
    // Declared after the page is open and gone at the end of the test, when the fixture's prompter
    // takes over again.
    PrompterWithAction acting(prompter);
    // Starts as true, so the test also fails if the message never appears and the action does not
    // run.
    bool aboutWhileMessage = true;
    acting.whileShown = [&] { aboutWhileMessage = shell::loadedWindow(shell::Window::About) != nullptr; };
    clickThroughWindow(page, "cmdAbout");
    EXPECT_EQ(acting.shown.size(), 1);
    EXPECT_FALSE(aboutWhileMessage) << "the check comes first";
    // Unlike OK, About depends on no field, so a refusal delays it without cancelling it.
    EXPECT_TRUE(shell::loadedWindow(shell::Window::About)) << "then the About box opens all the same";
    EXPECT_EQ(field->text(), QStringLiteral("vingt"));
    // Asks the page for its own focus widget, because the application's focus may by now be in the
    // About window.
    EXPECT_EQ(page->focusWidget(), field) << "the page keeps its focus on the rejected field";
}

TEST_F(FieldCheckRule, AnotherWindowOrAPopUpTakingTheFocusChecksNothing)
{
    auto* page = open();
    ASSERT_TRUE(page);
    QLineEdit* field = rejectedField(page);
    QWidget other;
    other.resize(200, 100);
    // The other window really takes the activation, so the field loses the focus without the user
    // having left it within the page.
    ASSERT_TRUE(uitest::showAndActivate(&other));
    EXPECT_TRUE(prompter.messages().isEmpty()) << "another window";
    other.hide();
    // The page must be active again before the menu opens, otherwise the second half would test
    // the first situation once more.
    ASSERT_TRUE(uitest::showAndActivate(page));
    QMenu menu;
    menu.addAction(QStringLiteral("Copier"));
    // popup() returns at once, unlike exec(), so the test can close the menu itself.
    menu.popup(page->mapToGlobal(QPoint(10, 10)));
    uitest::settle();
    menu.close();
    uitest::settle();
    EXPECT_TRUE(prompter.messages().isEmpty()) << "a pop-up";
    EXPECT_EQ(QApplication::focusWidget(), field);
    uitest::tab(page);
    // The two earlier losses of focus must not have used up the check: a real leave still gives
    // its one message.
    EXPECT_EQ(prompter.messages().size(), 1) << "the field is still checked when the user leaves it";
}

TEST_F(FieldCheckRule, NoOtherFieldIsCheckedWhileTheMessageIsUp)
{
    auto* page = open();
    ASSERT_TRUE(page);
    QLineEdit* field = rejectedField(page);
    // A second bad text, set without the focus, so that it could be refused as soon as the focus
    // passes through it.
    get<QLineEdit>(page, "Text2")->setText(QStringLiteral("abc"));
    PrompterWithAction acting(prompter);
    acting.whileShown = [&] {
        // The focus passes through another rejected field while the message is up.
        get<QLineEdit>(page, "Text2")->setFocus();
        // Leaves Text2 while the first message is still up. A check here would open a second
        // message on top of it.
        get<QLineEdit>(page, "Text3")->setFocus();
    };
    uitest::tab(page);
    // One message in all, the one about Text1.
    EXPECT_EQ(acting.shown.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus is given back once the message is closed";
}

} // namespace

// While another save holds the lock, the window shows that it waits, and shows it no more
// once the save gave up.
TEST_F(TemplatePage, AWaitForAnotherSaveShowsTheWaitCursor)
{
    // Opened before the lock is taken, so the lock can only get in the way of the save.
    auto* page = open(QStringLiteral("[Var_arm]\nepai_dalle=30\n"));
    ASSERT_TRUE(page);
    // Another save of the user's: a process that holds the folder's lock (plain system calls
    // only, in the child of a program with threads).
    const QByteArray lockFile = QFile::encodeName(install.native(QStringLiteral("Variables/demo/.dremlin-lock")));
    // Two pipes, one for each direction: through the first the child says that it holds the lock,
    // through the second the parent tells it to let go.
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    // A separate process, so that the lock is held by someone other than the program under test.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(lockFile.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        // Takes the exclusive lock. The byte is sent once the lock is held, so the parent does not
        // start too early.
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) {
            // Marks the descriptor so that the save takes this lock for that of another save.
            platform::markAsSaveLock(fd);
            (void)!::write(locked[1], "l", 1);
        }
        // Waiting for this byte keeps the child alive, and with it the lock. It then ends through
        // _exit, which skips the exit handlers and buffers copied from the parent.
        char byte;
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char byte;
    // Blocks until the child holds the lock; without this the click could save before there was
    // anything to wait for.
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);
    // A short wait, so that the save gives up soon. The longer value is put back after the click.
    platform::setSaveLockWait(300);
    QList<Qt::CursorShape> seen;
    QTimer watch;
    // Notes the cursor each time the timer fires. With no override cursor set it notes the arrow,
    // so those rounds do not count as waiting.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        seen << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
    });
    // An interval of 0 fires on each turn of the event loop, so samples gather only if the save
    // keeps handling events while it waits.
    watch.start(0);
    uitest::click(page, "cmdOK");
    watch.stop();
    // Put back, and the child released, before the checks below, so a failing one leaves neither a
    // short wait nor a held lock behind.
    platform::setSaveLockWait(5000);
    (void)!::write(release[1], "r", 1);
    ::waitpid(child, nullptr, 0);
    // The parent closes both ends of each pipe; the child's copies went with its process.
    for (const int fd : {locked[0], locked[1], release[0], release[1]})
        ::close(fd);

    // The window answers all along the wait, not only as it starts.
    EXPECT_GE(seen.count(Qt::WaitCursor), 3);
    // Each override has to be taken off again, or the wait cursor would stay over the whole
    // program after the refusal.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(programEnd.ended());
    // Giving up is told like any other refused save: one message, and the program stays open.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("Un autre enregistrement")))
        << qPrintable(prompter.messages()[0].text);
}
