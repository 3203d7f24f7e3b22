/*
 * Builds small windows from tables of controls, puts them on the screen and drives them with real
 * key presses, clicks and program calls, then checks focus, geometry, captions and drawn pixels.
 * Positions in the tables are in twips, 15 to a pixel, while the checks on the built widgets are
 * in pixels. The tests that need keyboard focus first wait for the window to be exposed or active,
 * since focus means nothing before that. Modal dialogs block their caller, so a zero-delay timer
 * is armed before the call and inspects and closes the dialog from inside its own event loop.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/qtprompter.h"
#include "support/core/coresupport.h"
#include <QApplication>
#include <QFileDialog>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <memory>
#include <QMessageBox>
#include <algorithm>
#include <QTimer>

#include "platform/messages.h"
#include "support/ui/uisupport.h"

using forms::Control;
using forms::Kind;

namespace {

// The design shared by the fixture and several single tests, for a window of 4500 x 3600 twips,
// which is 300 x 240 pixels. A parent such as "SSTab1:0" puts a control on that tab page, and its
// position then counts from the page's container. The tab indexes deliberately differ from the
// order of the rows, "Hidden" lies at y = 6000 / 15 = 400, below the window, and "Off" is
// disabled, so the focus tests can tell these cases apart. Changing a row here shifts expected
// values in many tests.
forms::Design sampleDesign()
{
    // clang-format off
    return {
        Control(Kind::Tabs, "SSTab1", "", "", 0, 0, 4500, 3000).tabs(3, 2, 375).tabIndex(0),
        Control(Kind::TextBox, "Text1", "SSTab1:0", "", 300, 900, 900, 285).tabIndex(2),
        Control(Kind::TextBox, "Text2", "SSTab1:1", "", 300, 900, 900, 285).tabIndex(3),
        Control(Kind::Frame, "Frame7(4)", "SSTab1:0", "Valeurs", 1500, 900, 1500, 1200),
        Control(Kind::Option, "Option1", "Frame7(4)", "Active", 120, 240, 1200, 255).tabIndex(4),
        Control(Kind::Option, "Option2", "Frame7(4)", "Inactive", 120, 600, 1200, 255).tabIndex(5),
        Control(Kind::Line, "Line7(2)", "SSTab1:0", "", 300, 1500, 1200, 1500).lineWidth(2),
        Control(Kind::Shape, "Shape4", "SSTab1:0", "", 300, 1800, 615, 615).circle().lineWidth(48),
        Control(Kind::Button, "cmdOK", "", "OK", 3000, 3000, 975, 375).tabIndex(1),
        Control(Kind::Button, "Hidden", "", "Caché", 3000, 6000, 975, 375).tabIndex(6),
        Control(Kind::Button, "Off", "", "Inactif", 3000, 6600, 975, 375).tabIndex(7).disabled(),
        Control(Kind::Label, "Label1", "", "Axes", 300, 2700, 300, 195).autoSize(),
        Control(Kind::Label, "Label2", "", "Axes", 1500, 2700, 300, 195),
    };
    // clang-format on
}

// Gives each test its own shown and activated window, so that focus and the selected tab never
// carry over from one test to the next.
struct FormTest : ::testing::Test {
    forms::Form form{QStringLiteral("Essai"), 4500, 3600, sampleDesign()};
    void SetUp() override
    {
        form.show();
        // An ASSERT here ends SetUp with a fatal failure, and the test body is then not run on a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        // Lets the activation request be handled, since the walks with Tab start from the
        // application's focus widget.
        QTest::qWait(20);
    }
};

// Checks the conversion by worked numbers: the frame at 1500, 900 twips sized 1500 x 1200 must
// come out at 100, 60 sized 100 x 80 pixels. A control array's element "Frame7(4)" is looked up by
// that name but carries the object name "Frame7_4".
TEST_F(FormTest, GeometryIsInTwipsAndNamesFollowArrays)
{
    EXPECT_EQ(form.size(), QSize(300, 240));
    auto* frame = form.get<QGroupBox>("Frame7(4)");
    EXPECT_EQ(frame->objectName(), QStringLiteral("Frame7_4"));
    EXPECT_EQ(frame->geometry(), QRect(100, 60, 100, 80));
    EXPECT_EQ(form.get<QRadioButton>("Option1")->parentWidget(), frame);
}

// The stops of Tab (or Shift+Tab) from the focus until it is back there, that one last.
QStringList walk(QWidget* window, Qt::KeyboardModifiers direction)
{
    // The caller must set the focus first, because the walk ends when this same widget has it
    // again.
    const QWidget* start = QApplication::focusWidget();
    QStringList stops;
    // The limit keeps a focus that never comes back from looping for ever: the list then holds 40
    // stops and fails the comparison.
    for (int i = 0; i < 40; ++i) {
        uitest::key(window, Qt::Key_Tab, direction);
        stops << uitest::focusName();
        if (QApplication::focusWidget() == start)
            break;
    }
    return stops;
}

// From the tab row Tab goes into the tab in front, on through the controls outside the tab
// control in the order of their tab indexes (one unseen below the window, none disabled), and
// back to the row; the controls of the tab behind are passed over. Shift+Tab is the reverse.
TEST_F(FormTest, TabFromTheTabRowGoesIntoTheTabInFrontThenRoundTheWindow)
{
    // "cmdOK" has tab index 1 and "Text1" has 2, yet the walk must reach "Text1" first: the
    // content of the tab in front goes before whatever lies outside the tab control. "Option2" is
    // missing from the expected stops because a group of options is one stop.
    auto* tabs = form.get<forms::TabControl>("SSTab1");
    const struct {
        int tab;
        QStringList walk;
    } cases[] = {
        {0, {"Text1", "Option1", "cmdOK", "Hidden", "SSTab1"}},
        {1, {"Text2", "cmdOK", "Hidden", "SSTab1"}},
    };
    for (const auto& c : cases) {
        tabs->setTab(c.tab);
        tabs->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(walk(&form, Qt::NoModifier), c.walk) << c.tab;
        QStringList backward = c.walk;
        // The last stop is the starting row itself and stays last in both directions, so only the
        // part before it is turned round: Text2, cmdOK, Hidden, SSTab1 becomes Hidden, cmdOK,
        // Text2, SSTab1.
        std::reverse(backward.begin(), backward.end() - 1);
        EXPECT_EQ(walk(&form, Qt::ShiftModifier), backward) << c.tab;
        // Walking through the stops must not select another tab on the way.
        EXPECT_EQ(tabs->tab(), c.tab);
    }
}

// A tab control on a tab page follows the same rule within the page of the outer one.
TEST(Form, TabFromANestedTabRowGoesIntoItsTabInFront)
{
    // clang-format off
    forms::Design design{
        Control(Kind::Tabs, "Outer", "", "A|B", 0, 0, 4500, 3000).tabs(2, 2, 375),
        Control(Kind::TextBox, "Text1", "Outer:0", "", 300, 600, 900, 285),
        Control(Kind::Tabs, "Inner", "Outer:0", "C|D", 300, 1000, 3000, 1800).tabs(2, 2, 375),
        Control(Kind::TextBox, "Text2", "Inner:0", "", 300, 600, 900, 285),
        Control(Kind::TextBox, "Text3", "Inner:1", "", 300, 600, 900, 285),
        Control(Kind::TextBox, "Text4", "Outer:0", "", 1500, 600, 900, 285),
        Control(Kind::TextBox, "Text5", "Outer:1", "", 300, 600, 900, 285),
        Control(Kind::Button, "cmdOK", "", "OK", 3000, 3000, 975, 375),
    };
    // clang-format on
    forms::setFocusOrder(design, QStringList{"Text2", "cmdOK", "Text5", "Outer", "Text4", "Inner", "Text3", "Text1"});
    // The order given to the design mixes the levels on purpose: "Text2" comes first and "cmdOK"
    // second. Within a level that order holds, so the outer page gives Text4, Inner, Text1, but
    // the content of the inner tab in front is inserted straight after "Inner", and "cmdOK" waits
    // until the outer page is done.
    forms::Form form(QStringLiteral("Essai"), 4500, 3600, design);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* outer = form.get<forms::TabControl>("Outer");
    auto* inner = form.get<forms::TabControl>("Inner");
    const struct {
        int outerTab, innerTab;
        QStringList walk;
    } cases[] = {
        {0, 0, {"Text4", "Inner", "Text2", "Text1", "cmdOK", "Outer"}},
        {0, 1, {"Text4", "Inner", "Text3", "Text1", "cmdOK", "Outer"}},
        {1, 1, {"Text5", "cmdOK", "Outer"}},
    };
    // In the last case the inner control has its second tab selected while its whole page is
    // behind, so neither "Inner" nor "Text3" may appear among the stops.
    for (const auto& c : cases) {
        outer->setTab(c.outerTab);
        inner->setTab(c.innerTab);
        outer->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(walk(&form, Qt::NoModifier), c.walk) << c.outerTab << c.innerTab;
        QStringList backward = c.walk;
        std::reverse(backward.begin(), backward.end() - 1);
        EXPECT_EQ(walk(&form, Qt::ShiftModifier), backward) << c.outerTab << c.innerTab;
        EXPECT_EQ(outer->tab(), c.outerTab);
        EXPECT_EQ(inner->tab(), c.innerTab);
    }
}

TEST_F(FormTest, ProgramSelectionOfATabRaisesTheSameEventAsAClick)
{
    // The signal carries the tab that was left, not the one selected: going from 0 to 1 delivers
    // 0. Code that listens to it has to ask the control itself for the new tab.
    auto* tabs = form.get<forms::TabControl>("SSTab1");
    QSignalSpy spy(tabs, &forms::TabControl::tabChanged);
    tabs->setTab(1);
    ASSERT_EQ(spy.count(), 1);
    // Taking the record out empties the spy, so the counts that follow start again from zero.
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 0);
    tabs->setTab(1); // already selected: no event
    EXPECT_EQ(spy.count(), 0);
    // The click goes to the native window in window coordinates, so Qt has to find the widget
    // under the point itself, as it does for a user's mouse.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, tabs->mapTo(&form, tabs->tabRect(2).center()));
    EXPECT_EQ(tabs->tab(), 2);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(FormTest, OnlyTheSelectedTabsControlsAreSeen)
{
    auto* tabs = form.get<forms::TabControl>("SSTab1");
    // Seen here means that the control's whole rectangle lies within the window. The visible flag
    // is not asked, so what the test demands of a tab behind is that its controls are placed out
    // of the window's area.
    auto seen = [&](const char* name) {
        QWidget* w = form.control(name);
        return form.rect().contains(QRect(w->mapTo(&form, QPoint(0, 0)), w->size()));
    };
    EXPECT_TRUE(seen("Text1"));
    EXPECT_FALSE(seen("Text2"));
    tabs->setTab(1);
    EXPECT_FALSE(seen("Text1"));
    EXPECT_TRUE(seen("Text2"));
}

// The header is 525 / 15 = 35 pixels high and the field starts at 480 / 15 = 32, so the two share
// a few rows. In those rows the field must win both the drawing order and the click, without
// taking the rest of the header from the tabs.
TEST(TabHeader, ControlsThatReachIntoItAreDrawnOverItAndTabsStillTakeClicks)
{
    // clang-format off
    forms::Form form(QStringLiteral("Essai"), 3000, 1500, {
        Control(Kind::Tabs, "SSTab1", "", "A|B|C", 0, 0, 3000, 1500).tabs(3, 3, 525),
        Control(Kind::TextBox, "Text1", "SSTab1:0", "", 1200, 480, 600, 360),
    });
    // clang-format on
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* tabs = form.get<forms::TabControl>("SSTab1");
    auto* field = form.get<QLineEdit>("Text1");
    const QPoint overlap(90, 33); // in the header's last pixels, on the field
    // Guards the test's own premise: if the header became lower, the point would lie on the field
    // alone and the checks below would prove nothing.
    ASSERT_LT(overlap.y(), tabs->headerHeight());
    EXPECT_EQ(form.childAt(overlap), field);
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, overlap);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(tabs->tab(), 0);
    // This is the point 90, 10: the same column as the field but above its top edge. With three
    // tabs across 200 pixels it falls on the middle one.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(90, 30) + QPoint(0, -20));
    EXPECT_EQ(tabs->tab(), 1) << "the tab above the field";
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(tabs->tab(), 2);
}

TEST(Form, TheFirstControlOfTheTabOrderHoldsTheFocusWhenTheWindowOpens)
{
    // clang-format off
    forms::Form form(QStringLiteral("Essai"), 3000, 1500, {
        Control(Kind::TextBox, "Text1", "", "", 120, 120, 600, 285).tabIndex(1),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 120, 600, 975, 375).tabIndex(0),
    });
    // clang-format on
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // "CmdCancel" is the second row of the design but has tab index 0, so the tab index decides
    // and not the order in which the controls were listed.
    EXPECT_EQ(QApplication::focusWidget(), form.control("CmdCancel"));
}

// A window that keeps its keyboard in sight: what the design places wholly outside it (the
// first control of the Tab order, a combo box, one option of a group, a whole group) is no Tab
// stop either way round and no arrow-key target, though the program still sets it.
TEST(Form, AWindowThatKeepsItsKeyboardInSightPassesOverWhatLiesOutsideIt)
{
    // clang-format off
    forms::Form form(QStringLiteral("Essai"), 3000, 1500, {
        Control(Kind::TextBox, "Outside1", "", "", 120, 1800, 600, 285).tabIndex(0),
        Control(Kind::TextBox, "Text1", "", "", 120, 120, 600, 285).tabIndex(1),
        Control(Kind::Frame, "Frame1", "", "", 900, 0, 1500, 1800),
        Control(Kind::Option, "Option1", "Frame1", "Un", 120, 240, 1200, 255).tabIndex(2),
        Control(Kind::Option, "Option2", "Frame1", "Deux", 120, 1600, 1200, 255).tabIndex(3),
        Control(Kind::Option, "Option3", "Frame1", "Trois", 120, 600, 1200, 255).tabIndex(4),
        Control(Kind::Combo, "Combo1", "", "", 3100, 120, 600, 315).tabIndex(5),
        Control(Kind::Frame, "Frame2", "", "", 120, 1600, 600, 900),
        Control(Kind::Option, "Option4", "Frame2", "Quatre", 0, 240, 500, 255).tabIndex(6).checked(),
        Control(Kind::Option, "Option5", "Frame2", "Cinq", 0, 500, 500, 255).tabIndex(7),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 120, 600, 600, 375).tabIndex(8),
    });
    // clang-format on
    form.keepKeyboardInSight();
    // The window is 200 x 100 pixels. "Outside1" starts at y = 120, "Combo1" at x = 206 and
    // "Frame2" at y = 106, all wholly outside. "Frame1" reaches from 0 to 120 and is only cut off,
    // so its options count one by one: "Option2", at y = 106, is out, while "Option1" and
    // "Option3" are in.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Text1")) << "the first control the user can see";

    // The three stops left over from nine tab indexes; "Option1" stands for its whole group.
    const QStringList round{"Text1", "Option1", "CmdCancel"};
    // Each pass makes as many steps as there are stops and so ends on "Text1" again, which is
    // where the second pass has to begin.
    for (Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier}) {
        QStringList visited{uitest::focusName()};
        for (int i = 1; i <= round.size(); ++i) {
            uitest::key(&form, Qt::Key_Tab, direction);
            visited << uitest::focusName();
        }
        QStringList expected = round;
        // The starting stop stays in front and only the others swap, giving Text1, CmdCancel,
        // Option1 for Shift+Tab; the first name is then added once more to show that the ring
        // closes.
        if (direction == Qt::ShiftModifier)
            std::reverse(expected.begin() + 1, expected.end());
        EXPECT_EQ(visited, expected << expected.first());
    }

    auto* option1 = form.get<QRadioButton>("Option1");
    auto* option2 = form.get<QRadioButton>("Option2");
    auto* option3 = form.get<QRadioButton>("Option3");
    option1->setFocus(Qt::TabFocusReason);
    // "Option2" lies between the other two in tab index, so each arrow has to jump over it. The
    // focus goes to Option3, Option1, Option3 and Option1, which is why an even number of presses
    // ends where it began.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) {
        uitest::key(&form, key);
        EXPECT_FALSE(option2->isChecked());
        EXPECT_NE(QApplication::focusWidget(), option2);
    }
    EXPECT_TRUE(option1->isChecked()) << "round the two options in the window and back";

    // The program still sets what the keyboard does not reach; Tab then stops on the group's
    // option in the window.
    option2->setChecked(true);
    // Qt normally gives a group's Tab stop to its checked button, which is now the one out of
    // sight. The stop has to move to a visible option without changing the choice; only the arrow
    // key that follows takes the check away from "Option2".
    form.control("Text1")->setFocus(Qt::TabFocusReason);
    uitest::tab(&form);
    EXPECT_EQ(uitest::focusName(), QStringLiteral("Option1"));
    uitest::key(&form, Qt::Key_Down);
    EXPECT_TRUE(option3->isChecked());
    EXPECT_FALSE(option2->isChecked());
}

// Escape in an open drop-down list closes the list and nothing more: the page and what the
// user typed stay; the next Escape leaves as always.
TEST(Form, EscapeInAnOpenDropDownListClosesOnlyTheList)
{
    // clang-format off
    forms::Form form(QStringLiteral("Essai"), 3000, 1500, {
        Control(Kind::Combo, "Combo1", "", "", 120, 120, 1500, 315).tabIndex(0),
        Control(Kind::Button, "CmdCancel", "", "Annuler", 120, 600, 975, 375).tabIndex(1).cancel(),
    });
    // clang-format on
    auto* combo = form.get<QComboBox>("Combo1");
    combo->addItems({QStringLiteral("Gc1"), QStringLiteral("Gc2")});
    int cancelled = 0;
    // The button is the design's cancel button, so the number of its clicks tells how many times
    // Escape got through to the window.
    QObject::connect(form.get<QPushButton>("CmdCancel"), &QPushButton::clicked, [&] { ++cancelled; });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (int round = 0; round < 2; ++round) { // the list is made on the first drop-down
        SCOPED_TRACE(round);
        combo->setFocus();
        // Alt+Down opens the list as a user would from the keyboard, without changing the current
        // item.
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }));
        // While the list is open the key is sent to whatever holds the focus, not to the combo box
        // by name, so that it takes the same path as a real key press.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }));
        EXPECT_EQ(cancelled, 0);
    }
    // With the list closed the same key must reach the cancel button, exactly once.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
}

TEST(Form, AResizableWindowOpensAtItsDesignedSizeAndKeepsItsControlsInPlace)
{
    // Builds its own window instead of using the fixture, because resizing is allowed before the
    // window is first shown.
    forms::Form form(QStringLiteral("Essai"), 4500, 3600, sampleDesign());
    form.allowResizing();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(300, 240));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    const QRect button = form.control("cmdOK")->geometry();
    // One size is larger than the design and one smaller. At 150 x 100 the button at 200, 200
    // falls outside the window, and even then its geometry may not change: nothing is laid out
    // anew.
    for (const QSize size : {QSize(420, 330), QSize(150, 100)}) {
        form.resize(size);
        QTest::qWait(10);
        EXPECT_EQ(form.size(), size);
        EXPECT_EQ(form.control("cmdOK")->geometry(), button);
    }
    forms::Form fixed(QStringLiteral("Essai"), 4500, 3600, sampleDesign());
    // Without the call that allows resizing, even a resize by the program is without effect.
    fixed.resize(420, 330);
    EXPECT_EQ(fixed.size(), QSize(300, 240)) << "other windows keep their size";
}

TEST_F(FormTest, ATabCaptionTooWideForItsTabIsDrawnSmaller)
{
    // The caption font is worked out for each tab: the short caption keeps the 13 pixels that were
    // set, while the long one shrinks until it fits the tab's width less 6 pixels. One wide
    // caption therefore does not make its neighbours smaller.
    auto* tabs = form.get<forms::TabControl>("SSTab1");
    QFont font = tabs->font();
    font.setPixelSize(13);
    tabs->setTabFont(font);
    tabs->setTabCaption(0, QStringLiteral("Court"));
    tabs->setTabCaption(1, QStringLiteral("Recouvrementrecouvrement"));
    EXPECT_EQ(tabs->captionFont(0).pixelSize(), 13);
    const QFont smaller = tabs->captionFont(1);
    EXPECT_LT(smaller.pixelSize(), 13);
    EXPECT_LE(QFontMetrics(smaller).horizontalAdvance(QStringLiteral("Recouvrementrecouvrement")),
              tabs->tabRect(1).width() - 6);
}

TEST_F(FormTest, ALabelSizedToItsCaptionFollowsEachNewCaption)
{
    // Both labels are designed 300 / 15 = 20 pixels wide and differ only in autoSize, so the
    // second one shows what the first would do without it.
    auto* sized = form.get<QLabel>("Label1");
    auto* fixed = form.get<QLabel>("Label2");
    const QString longer = QStringLiteral("Longitudinal [cm]");
    forms::Form::setCaption(sized, longer);
    forms::Form::setCaption(fixed, longer);
    EXPECT_GE(sized->width(), sized->fontMetrics().horizontalAdvance(longer));
    EXPECT_EQ(sized->pos(), QPoint(20, 180)) << "it keeps its left edge";
    EXPECT_EQ(fixed->width(), 20) << "a label of fixed size keeps it";
    forms::Form::setCaption(sized, QStringLiteral("x"));
    // The width also shrinks below the designed 20 pixels: the design's width is no minimum for
    // such a label.
    EXPECT_LT(sized->width(), 20);
}

// The stored form alternates descriptions and patterns between bars. Each pattern is given in
// lower and upper case for file systems that tell them apart, and "*.*" becomes "*", since in Qt
// the former would leave out names without a dot. The description keeps its own parentheses,
// because the patterns follow in a pair of their own.
TEST(QtFilter, TurnsStoredFiltersIntoQtForm)
{
    EXPECT_EQ(forms::qtFilter("Textes (*.TXT)|*.txt|Tous (*.*)|*.*"),
              "Textes (*.TXT) (*.txt *.TXT);;Tous (*.*) (*)");
    EXPECT_EQ(forms::qtFilter("Dessins|*.dwg;*.dwt"), "Dessins (*.dwg *.DWG *.dwt *.DWT)");
}

} // namespace

namespace {

TEST(QtFilePicker, TakesANameThatNoFileHasYet)
{
    testsupport::TempFolder folder;
    const QString wanted = folder.path() + QStringLiteral("/nouveau.dwt");
    bool anyFile = false;
    // Armed before the picker is called, as openFile returns only after the dialog has closed; the
    // timer fires inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Kept in a variable and checked after the dialog has closed. A mode that accepts existing
        // files only would refuse the wanted name, which no file has.
        anyFile = dialog->fileMode() == QFileDialog::AnyFile;
        dialog->selectFile(wanted);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    forms::QtFilePicker picker;
    const auto answer = picker.openFile(QStringLiteral("Choix"), QStringLiteral("Tous (*.*)|*.*"), folder.path(), QString());
    EXPECT_EQ(answer.file, wanted);
    EXPECT_EQ(answer.openedIn, folder.path());
    EXPECT_TRUE(anyFile);
}

TEST(CheckBoxTest, ACaptionWiderThanATallBoxWrapsAndTheWholeBoxTakesTheClick)
{
    // Both boxes are 200 pixels wide with the same caption; one is 555 / 15 = 37 pixels high and
    // has room for a second line, the other 17 and has not.
    const char* caption = "Affichage des slides lors du chargement des modules";
    forms::Form form(QStringLiteral("Essai"), 3600, 1500,
                     {Control(Kind::CheckBox, "Check1", "", caption, 120, 120, 3000, 555),
                      Control(Kind::CheckBox, "Check2", "", caption, 120, 900, 3000, 255)});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* tall = qobject_cast<forms::CheckBox*>(form.control("Check1"));
    auto* flat = qobject_cast<forms::CheckBox*>(form.control("Check2"));
    ASSERT_TRUE(tall && flat);
    EXPECT_TRUE(tall->captionFits());
    EXPECT_FALSE(flat->captionFits()) << "a one-line box does not wrap";
    // The point is 3 pixels above the bottom edge in the middle of the box, away from the check
    // mark, so a box that reacts only near its mark would stay unchecked.
    QTest::mouseClick(tall, Qt::LeftButton, {}, QPoint(tall->width() / 2, tall->height() - 3));
    EXPECT_TRUE(tall->isChecked());
}

} // namespace

namespace {

// The line belongs to the window and lies at the top edge, 2 pixels thick, exactly where the row
// of tabs begins. The tab control has to paint its whole header opaquely, or black would remain in
// the two top rows that are counted.
TEST(TabControl, HidesWhatTheWindowDrawsBeneathIt)
{
    // clang-format off
    forms::Form form(QStringLiteral("Essai"), 3000, 1500, {
        Control(Kind::Line, "Line2", "", "", 0, 0, 3000, 0).lineWidth(2),
        Control(Kind::Tabs, "SSTab1", "", "A|B|C", 0, 0, 3000, 1500).tabs(3, 3, 300),
    });
    // clang-format on
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();
    int black = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < shot.width(); ++x)
            black += shot.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_EQ(black, 0) << "the window's line shows through the row of tabs";
}

TEST(CheckBox, ABoxLowerThanTheStylesCheckBoxShowsItWhole)
{
    // clang-format off
    forms::Form form(QStringLiteral("Essai"), 3000, 600, {
        Control(Kind::CheckBox, "Check1", "", "Forcer les couleurs", 120, 120, 2700, 195).checked(),
    });
    // clang-format on
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* box = form.get<QCheckBox>("Check1");
    // 195 twips give 13 pixels, and the test depends on this height being too low for the style's
    // usual check box.
    ASSERT_EQ(box->height(), 13);
    const QImage shot = box->grab().toImage();
    // The check box's bottom edge is drawn in the box's last row: darker than the window.
    const QColor window = box->palette().color(QPalette::Window);
    // Looks at the 8 pixels from x = 2 to 9 in the last row and counts those clearly darker than
    // the window. All 8 must count, so an edge that is cut off or only partly drawn fails.
    int edge = 0;
    for (int x = 2; x < 10; ++x)
        edge += shot.pixelColor(x, shot.height() - 1).lightness() < window.lightness() - 40;
    EXPECT_EQ(edge, 8);
}

} // namespace

namespace {

// The program's language back to its start when a test ends.
struct LanguageAgain {
    // Done in a destructor so that it also happens when a failed ASSERT leaves the test early; the
    // language is program-wide and would otherwise reach the tests that follow.
    ~LanguageAgain() { platform::setProgramLanguage(QString()); }
};

TEST(ToolkitTexts, FollowTheProgramsLanguageThroughEverySwitch)
{
    LanguageAgain again;
    struct Case {
        const char* code;
        const char* yes;
        const char* no;
        const char* fileType;
    };
    // Back and forth, as the general page's language buttons switch it.
    const Case cases[] = {
        {"", "&Oui", "&Non", "Fichiers de type :"},
        {"ENG", "&Yes", "&No", "Files of type:"},
        {"FRA", "&Oui", "&Non", "Fichiers de type :"},
        {"DEU", "&Ja", "&Nein", "Dateien des Typs:"},
        {"ENG", "&Yes", "&No", "Files of type:"},
    };
    // The empty code must give the same French texts as "FRA". English comes twice, the second
    // time after German, so that texts left over from an earlier language would show.
    for (const Case& c : cases) {
        platform::setProgramLanguage(QString::fromLatin1(c.code));
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            buttons << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
            uitest::screenshot(box, QStringLiteral("yesno_%1").arg(QLatin1String(c.code)));
            // Answering No closes the box and lets askYesNo return false, which is checked below;
            // the button texts have to be read before this, while the box still exists.
            box->button(QMessageBox::No)->click();
        });
        EXPECT_FALSE(forms::QtPrompter().askYesNo(QStringLiteral("Titre"), QStringLiteral("Question ?")));
        EXPECT_EQ(buttons, (QStringList{QString::fromUtf8(c.yes), QString::fromUtf8(c.no)})) << c.code;

        QString fileType;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // If the label is not found the text stays empty, and the comparison after the dialog
            // fails instead of passing unnoticed.
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileTypeLabel")))
                fileType = label->text();
            uitest::screenshot(dialog, QStringLiteral("filedialog_%1").arg(QLatin1String(c.code)));
            dialog->reject();
        });
        forms::QtFilePicker().openFile(QStringLiteral("Choix"), QStringLiteral("Tous (*.*)|*.*"), QDir::homePath(), QString());
        EXPECT_EQ(fileType, QString::fromUtf8(c.fileType)) << c.code;
    }
}

// The toolkit's texts load once a window is on the screen: its fields' context menus follow.
TEST(ToolkitTexts, ReachTheContextMenusOfAWindowOnTheScreen)
{
    LanguageAgain again;
    for (const auto& [code, undo] : {std::pair{"FRA", "&Annuler"}, std::pair{"ENG", "&Undo"}, std::pair{"", "&Annuler"}}) {
        platform::setProgramLanguage(QString::fromLatin1(code));
        // A new window for each language, because what is tested is the loading that follows a
        // window's appearance.
        forms::Form form(QStringLiteral("Essai"), 3000, 1500,
                         {Control(Kind::TextBox, "Text1", "", "texte", 300, 300, 1200, 285)});
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Runs the pending events once more after the exposure, so that work put off until the
        // window is on the screen is done before the menu is made.
        QTest::qWait(0);
        // Qt hands the new menu over to the caller, so it has to be deleted here.
        const std::unique_ptr<QMenu> menu(form.get<QLineEdit>("Text1")->createStandardContextMenu());
        ASSERT_FALSE(menu->actions().isEmpty());
        // The action's text holds the shortcut after a tab character; only the part before it is
        // compared, so the key's name plays no part.
        EXPECT_EQ(menu->actions().constFirst()->text().section(QLatin1Char('\t'), 0, 0), QString::fromLatin1(undo)) << code;
    }
}

TEST(QtFilePicker, ShowsEachDescriptionOnceAndMatchesEitherCase)
{
    testsupport::TempFolder folder;
    for (const char* name : {"A.EXE", "b.exe", "c.Exe", "d.txt"})
        folder.write(QString::fromLatin1(name), "x");
    QStringList filters, shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(types);
        for (int i = 0; i < types->count(); ++i)
            filters << types->itemText(i);
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_TRUE(list);
        // The dialog's file model reads the folder in the background, so the rows appear some time
        // after the dialog opens. The wait sees the three programs arrive before the names are
        // collected.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 3; }, 10000));
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
        dialog->reject();
    });
    forms::QtFilePicker().openFile(QStringLiteral("Choix"), QStringLiteral("Programmes (*.exe)|*.exe|Tous (*.*)|*.*"),
                                   folder.path(), QStringLiteral("b.exe"));
    // The patterns that qtFilter appends, as in "Programmes (*.exe) (*.exe *.EXE)", must not show
    // in the list of types. "c.Exe" below matches neither spelling exactly, so the match itself
    // has to ignore case.
    EXPECT_EQ(filters, (QStringList{"Programmes (*.exe)", "Tous (*.*)"}));
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"A.EXE", "b.exe", "c.Exe"}));
}

} // namespace

namespace {

// A wrong name in a page's tables must stop the program where the fault is, naming the
// control, in a release build as well: a null control would only crash later, elsewhere.
TEST(FormDeathTest, AskingForAControlTheDesignLacksStopsTheProgramNamingIt)
{
    // In this style the child process starts the test program afresh instead of going on from a
    // fork, which matters because a Qt program may already have other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    forms::Form form(QStringLiteral("Sample"), 4500, 3000, sampleDesign());
    // The message must name the window first and then the type and the control asked for, so that
    // a wrong entry in a table can be found from the output alone.
    EXPECT_DEATH(form.get<QLineEdit>(QStringLiteral("Text99")), "Sample.*QLineEdit named Text99");
    // "Text1" exists but is a line edit: a control of the wrong type ends the program just as a
    // missing one does, so get() never returns null for it.
    EXPECT_DEATH(form.get<QPushButton>(QStringLiteral("Text1")), "QPushButton named Text1");
    EXPECT_EQ(form.get<QLineEdit>(QStringLiteral("Text1")), form.control(QStringLiteral("Text1")));
}

} // namespace
